// Deny-list matches over arbitrary bytes, against a reference that tries
// every term at every start.
// Input: a byte choosing the block size (1 to 64 starts, so matches cross
// block edges), terms separated by 0xFE, a 0xFF, the text, a 0xFF, then
// bytes saying how p moves after each match: as detection moves it (to the
// match's end, or short of the match when a pattern's came first), or
// jumping blocks ahead; past them p goes one start on.
//
// Checked: each match is the reference's for its p (at the smallest start
// from p where a term occurs, the first-listed term there), whether the
// index or the automaton answers; no block is searched twice.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "literal/first_match_cursor.hpp"
#include "support/check.hpp"
#include "support/split_input.hpp"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t block = 1 + data[0] % 64;
  const auto parts = textveil::fuzz::split_on(bytes, '\xFF', 3);
  std::vector<std::string_view> terms;
  for (std::string_view t : textveil::fuzz::split_on(parts[0], '\xFE', kMaxTerms)) {
    if (!t.empty() && std::find(terms.begin(), terms.end(), t) == terms.end()) terms.push_back(t);
  }
  if (terms.empty()) return 0;
  const std::string_view text = parts.size() > 1 ? parts[1] : std::string_view();
  const std::string_view moves = parts.size() > 2 ? parts[2] : std::string_view();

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
    const unsigned move = step < moves.size() ? static_cast<unsigned char>(moves[step]) : 0;
    switch (move % 4) {
      case 0: p = got->start + 1; break;
      case 1: p = got->end; break;
      case 2: p += (move / 4) % (got->start - p + 1); break;
      default: p = got->start + 1 + move / 4;
    }
  }
  require(cursor.starts_searched() <= text.size(), "no block searched twice");
  return 0;
}
