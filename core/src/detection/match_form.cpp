/*
 * Writes text unit by unit into the form that is searched, carrying one bit between units: whether
 * the last one joined words. term() runs a whole term through append_unit and append_end, starting
 * from false; a caller writing a text in pieces seeds that bit with joins_before, then makes the
 * same calls.
 */
#include "detection/match_form.hpp"

#include "detection/whole_word.hpp"
#include "unicode/unicode.hpp"
#include "unicode/utf8.hpp"

namespace textveil::detection {

std::string MatchForm::term(std::string_view term) const {
  std::string out;
  out.reserve(term.size() + 2);
  bool joins = false;
  for (std::size_t pos = 0; pos < term.size();) pos += append_unit(out, term, pos, joins);
  append_end(out, joins);
  return out;
}

bool MatchForm::joins_before(std::string_view text, std::size_t pos) const noexcept {
  return matching_.whole_words && joins_words_before(text, pos);
}

std::size_t MatchForm::append_unit(std::string& out, std::string_view text, std::size_t pos, bool& joins) const {
  const auto byte = static_cast<unsigned char>(text[pos]);
  if (byte < 0x80) {
    // Most of a text: no decoding, no table.
    const bool is_letter = (byte | 0x20) >= 'a' && (byte | 0x20) <= 'z';
    const bool joins_now = matching_.whole_words && (is_letter || (byte >= '0' && byte <= '9') || byte == '_');
    // With whole_words, "a b" is written as FF a FF space FF b FF.
    if (joins_now != joins) out.push_back(kBoundary);
    joins = joins_now;
    out.push_back(static_cast<char>(matching_.ignore_case && is_letter ? byte | 0x20 : byte));
    return 1;
  }
  const unicode::DecodedChar c = unicode::decode_utf8(text, pos);
  // A well-formed character outside ASCII takes at least two bytes, so a length of 1 here means an
  // invalid byte.
  const bool invalid = c.length == 1 && byte >= 0x80;
  const bool joins_now = !invalid && matching_.whole_words && joins_words(c.code_point);
  if (joins_now != joins) out.push_back(kBoundary);
  joins = joins_now;
  if (invalid) {
    // Bit 6 picks the first byte and the low six bits go into the second, so different bytes stay
    // different: 0xC3 gives 0xF9 0x83, 0x80 gives 0xF8 0x80.
    out.push_back(static_cast<char>(0xF8 | ((byte >> 6) & 1)));
    out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    return 1;
  }
  const char32_t folded = matching_.ignore_case ? unicode::simple_case_fold(c.code_point) : c.code_point;
  if (folded == c.code_point) {
    out.append(text.substr(pos, c.length));
  } else {
    unicode::append_utf8(out, folded);
  }
  return c.length;
}

void MatchForm::append_end(std::string& out, bool joins) const {
  if (joins) out.push_back(kBoundary);
}

}  // namespace textveil::detection
