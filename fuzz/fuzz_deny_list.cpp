// Deny-list matches over arbitrary bytes, against a reference that tries
// every term at every start.
// Input: a byte choosing the block size (1 to 64 starts, so matches cross
// block edges, from its low six bits) and the term matching (its top two:
// exact, whole words, ignoring case, both), terms separated by 0xFE, a
// 0xFF, the text, a 0xFF, then bytes saying how p moves after each match:
// as detection moves it (to the match's end, or short of the match when a
// pattern's came first), or jumping blocks ahead; past them p goes one
// start on. Outside exact matching a 0xFD in the terms or the text stands
// for 0xFF, the byte a MatchForm writes for a boundary.
//
// Checked: each match is the reference's for its p (at the smallest start
// from p where a term occurs, the first-listed term there; outside exact
// matching, at the smallest character start, trying each term character by
// character), whether the index or the automaton answers; no block is
// searched twice, no unit written more than twice.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string>
#include <string_view>
#include <vector>

#include "detection/match_form.hpp"
#include "detection/match_form_cursor.hpp"
#include "literal/first_match_cursor.hpp"
#include "support/check.hpp"
#include "support/split_input.hpp"
#include "support/term_reference.hpp"

namespace {

using textveil::fuzz::require;
using textveil::literal::LiteralMatch;

constexpr std::size_t kMaxTerms = 64;

// first[s]: the smallest id of a term at s, or none.
std::vector<std::optional<std::uint32_t>> first_at_each_start(const std::vector<std::string_view>& terms,
                                                              std::string_view text) {
  std::vector<std::optional<std::uint32_t>> first(text.size());
  for (std::size_t s = 0; s < text.size(); ++s) {
    for (std::uint32_t id = 0; id < terms.size() && !first[s]; ++id) {
      if (text.substr(s).starts_with(terms[id])) first[s] = id;
    }
  }
  return first;
}

std::string with_boundary_bytes(std::string_view s) {
  std::string out(s);
  std::replace(out.begin(), out.end(), '\xFD', '\xFF');
  return out;
}

// p's next position after a match, as the move byte says.
std::size_t moved(std::size_t p, const LiteralMatch& got, unsigned move) {
  switch (move % 4) {
    case 0: return got.start + 1;
    case 1: return got.end;
    case 2: return p + (move / 4) % (got.start - p + 1);
    default: return got.start + 1 + move / 4;
  }
}

// The MatchForm walk: terms that write the same are one needle, the first
// listed.
void check_matching(textveil::TermMatching matching, std::size_t block, std::string_view raw_terms,
                    std::string_view raw_text, std::string_view moves) {
  const textveil::detection::MatchForm form(matching);
  std::vector<std::string> owned_terms;
  std::vector<std::string> needles;
  for (std::string_view t : textveil::fuzz::split_on(raw_terms, '\xFE', kMaxTerms)) {
    if (t.empty()) continue;
    std::string term = with_boundary_bytes(t);
    std::string needle = form.term(term);
    if (std::find(needles.begin(), needles.end(), needle) != needles.end()) continue;
    owned_terms.push_back(std::move(term));
    needles.push_back(std::move(needle));
  }
  if (needles.empty()) return;
  const std::string text = with_boundary_bytes(raw_text);
  const std::vector<std::string_view> terms(owned_terms.begin(), owned_terms.end());
  const std::vector<std::string_view> needle_views(needles.begin(), needles.end());

  const auto first = textveil::test::reference_first_at_each_start(terms, text, matching);
  using textveil::literal::LiteralSearcher;
  LiteralSearcher searcher(needle_views, LiteralSearcher::Question::FirstAtEachStart);
  textveil::detection::MatchFormCursor cursor(searcher, form, text, block);
  std::size_t p = 0;
  for (std::size_t step = 0;; ++step) {
    const std::optional<LiteralMatch> got = cursor.next_from(p);
    std::size_t s = p;
    while (s < text.size() && !first[s]) ++s;
    if (s >= text.size()) {
      require(!got, "no match left past the last character start with a term");
      break;
    }
    require(got.has_value(), "a match where a term matches");
    require(got->start == s && got->id == first[s]->id && got->end == first[s]->end,
            "the first-listed matching term at the first character start from p");
    p = moved(p, *got, step < moves.size() ? static_cast<unsigned char>(moves[step]) : 0);
  }
  require(cursor.bytes_written() <= 2 * text.size(), "no unit written more than twice");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t block = 1 + data[0] % 64;
  const auto parts = textveil::fuzz::split_on(bytes, '\xFF', 3);
  const std::string_view text = parts.size() > 1 ? parts[1] : std::string_view();
  const std::string_view moves = parts.size() > 2 ? parts[2] : std::string_view();
  const unsigned matching = data[0] >> 6;
  if (matching != 0) {
    check_matching(textveil::TermMatching{(matching & 1) != 0, (matching & 2) != 0}, block, parts[0], text, moves);
    return 0;
  }
  std::vector<std::string_view> terms;
  for (std::string_view t : textveil::fuzz::split_on(parts[0], '\xFE', kMaxTerms)) {
    if (!t.empty() && std::find(terms.begin(), terms.end(), t) == terms.end()) terms.push_back(t);
  }
  if (terms.empty()) return 0;

  const auto first = first_at_each_start(terms, text);
  using textveil::literal::LiteralSearcher;
  LiteralSearcher searcher(terms, LiteralSearcher::Question::FirstAtEachStart);
  textveil::literal::FirstMatchCursor cursor(searcher, text, block);
  std::size_t p = 0;
  for (std::size_t step = 0;; ++step) {
    const std::optional<LiteralMatch> got = cursor.next_from(p);
    std::size_t s = p;
    while (s < text.size() && !first[s]) ++s;
    if (s >= text.size()) {
      require(!got, "no match left past the last start with a term");
      break;
    }
    require(got.has_value(), "a match where a term starts");
    require(got->start == s && got->id == *first[s] && got->end == s + terms[got->id].size(),
            "the first-listed term at the first start from p");
    p = moved(p, *got, step < moves.size() ? static_cast<unsigned char>(moves[step]) : 0);
  }
  require(cursor.starts_searched() <= text.size(), "no block searched twice");
  return 0;
}
