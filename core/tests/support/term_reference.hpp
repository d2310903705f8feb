// Which term matches where, found the slow way: every term tried at every
// character start, character by character, folding each side and looking
// at the neighbours. What the searchers that write terms and text in a
// MatchForm must agree with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "textveil/term_matching.hpp"
#include "unicode/unicode.hpp"
#include "unicode/utf8.hpp"

namespace textveil::test {

struct ReferenceMatch {
  std::uint32_t id;
  std::size_t end;
};

inline bool reference_is_invalid(std::string_view s, std::size_t pos, const unicode::DecodedChar& c) {
  return c.length == 1 && static_cast<unsigned char>(s[pos]) >= 0x80;
}

inline bool reference_joins(std::string_view s, std::size_t pos, const unicode::DecodedChar& c) {
  return !reference_is_invalid(s, pos, c) && unicode::is_word_character(c.code_point) &&
         !unicode::is_spaceless_script_letter(c.code_point);
}

// The end of `term` matched at text[start], or nothing.
inline std::optional<std::size_t> reference_match_at(std::string_view text, std::size_t start, std::string_view term,
                                                     TermMatching matching) {
  std::size_t t = 0, x = start;
  bool first_joins = false, last_joins = false;
  while (t < term.size()) {
    if (x >= text.size()) return std::nullopt;
    const unicode::DecodedChar tc = unicode::decode_utf8(term, t);
    const unicode::DecodedChar xc = unicode::decode_utf8(text, x);
    const bool t_invalid = reference_is_invalid(term, t, tc), x_invalid = reference_is_invalid(text, x, xc);
    if (t_invalid != x_invalid) return std::nullopt;
    if (t_invalid ? term[t] != text[x]
                  : (matching.ignore_case
                         ? unicode::simple_case_fold(tc.code_point) != unicode::simple_case_fold(xc.code_point)
                         : tc.code_point != xc.code_point)) {
      return std::nullopt;
    }
    last_joins = reference_joins(term, t, tc);
    if (t == 0) first_joins = last_joins;
    t += tc.length;
    x += xc.length;
  }
  if (matching.whole_words) {
    if (first_joins && start > 0) {
      // The unit before start, found by walking from the text's start.
      std::size_t before = 0;
      for (std::size_t p = 0; p < start; p += unicode::utf8_unit_length(text, p)) before = p;
      if (reference_joins(text, before, unicode::decode_utf8(text, before))) return std::nullopt;
    }
    if (last_joins && x < text.size() && reference_joins(text, x, unicode::decode_utf8(text, x))) return std::nullopt;
  }
  return x;
}

// first[s]: at each character start s, the first-listed term that matches
// there; nothing at other offsets.
inline std::vector<std::optional<ReferenceMatch>> reference_first_at_each_start(
    const std::vector<std::string_view>& terms, std::string_view text, TermMatching matching) {
  std::vector<std::optional<ReferenceMatch>> first(text.size());
  for (std::size_t s = 0; s < text.size(); s += unicode::utf8_unit_length(text, s)) {
    for (std::uint32_t id = 0; id < terms.size() && !first[s]; ++id) {
      if (const auto end = reference_match_at(text, s, terms[id], matching)) first[s] = ReferenceMatch{id, *end};
    }
  }
  return first;
}

}  // namespace textveil::test
