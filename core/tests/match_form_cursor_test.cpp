#include "detection/match_form_cursor.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/term_reference.hpp"

namespace textveil::detection {
namespace {

// Pieces where folding changes lengths, words meet punctuation and
// spaceless scripts, and invalid bytes sit beside the boundary marker's
// byte.
const std::vector<std::string> kPieces = {
    "a", "A", "k", "K",      "\u212A", "s",      "\u017F", "\u00DF", "\u1E9E", "\u03C3", "\u03C2", "\u03A3", " ",
    ".", "+", "_", "\u5C71", "\u3055", "\u0301", "\u0130", "i",      "\xFF",   "\xF8",   "\x80",   "\xC3",   "\n",
};

std::string random_text(std::mt19937& rng, std::size_t pieces) {
  std::string out;
  for (std::size_t i = 0; i < pieces; ++i) out += kPieces[rng() % kPieces.size()];
  return out;
}

struct Walk {
  std::vector<literal::LiteralMatch> matches;
  std::size_t bytes_written = 0;
};

// The walk detection makes: p moves to each match's end, or one byte past
// its start when `step_in` (as when a pattern's match came first).
Walk walk(const std::vector<std::string_view>& terms, const std::string& text, TermMatching matching, std::size_t block,
          bool step_in) {
  const MatchForm form(matching);
  std::vector<std::string> written;
  for (std::string_view t : terms) written.push_back(form.term(t));
  std::vector<std::string_view> needles(written.begin(), written.end());
  literal::LiteralSearcher searcher(needles, literal::LiteralSearcher::Question::FirstAtEachStart);
  MatchFormCursor cursor(searcher, form, text, block);
  Walk w;
  for (std::size_t p = 0;;) {
    const auto m = cursor.next_from(p);
    if (!m) break;
    w.matches.push_back(*m);
    p = step_in ? m->start + 1 : m->end;
  }
  w.bytes_written = cursor.bytes_written();
  return w;
}

Walk reference_walk(const std::vector<std::string_view>& terms, const std::string& text, TermMatching matching,
                    bool step_in) {
  const auto first = test::reference_first_at_each_start(terms, text, matching);
  Walk w;
  for (std::size_t p = 0, s = 0;; p = step_in ? s + 1 : w.matches.back().end) {
    for (s = p; s < text.size() && !first[s]; ++s) {
    }
    if (s >= text.size()) break;
    w.matches.push_back({first[s]->id, s, first[s]->end});
  }
  return w;
}

std::string describe(const std::vector<std::string_view>& terms, const std::string& text) {
  std::string out = "text '" + text + "' terms";
  for (std::string_view t : terms) out += " '" + std::string(t) + "'";
  return out;
}

// Random terms in random texts, every matching but the exact one, blocks
// as small as one byte: the cursor finds what trying every term at every
// character finds, and writes no unit more than twice.
TEST(MatchFormCursorProperty, AgreesWithTryingEveryTermAtEveryCharacter) {
  std::mt19937 rng(11);
  const TermMatching matchings[] = {{true, false}, {false, true}, {true, true}};
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::string> owned;
    for (std::size_t n = 1 + rng() % 4; n > 0; --n) owned.push_back(random_text(rng, 1 + rng() % 3));
    std::vector<std::string_view> terms;
    for (const std::string& t : owned) {
      if (std::find(terms.begin(), terms.end(), t) == terms.end()) terms.push_back(t);
    }
    const std::string text = random_text(rng, rng() % 40);
    const TermMatching matching = matchings[round % 3];
    // Terms that write the same are one needle; the reference sees the first.
    std::vector<std::string_view> distinct;
    std::vector<std::string> seen;
    const MatchForm form(matching);
    for (std::string_view t : terms) {
      std::string w = form.term(t);
      if (std::find(seen.begin(), seen.end(), w) != seen.end()) continue;
      seen.push_back(std::move(w));
      distinct.push_back(t);
    }
    const bool step_in = rng() % 2 == 0;
    const Walk got = walk(distinct, text, matching, 1 + rng() % 8, step_in);
    const Walk want = reference_walk(distinct, text, matching, step_in);
    ASSERT_EQ(got.matches, want.matches) << "round " << round << " whole_words " << matching.whole_words
                                         << " ignore_case " << matching.ignore_case << " " << describe(distinct, text);
    ASSERT_LE(got.bytes_written, 2 * text.size()) << describe(distinct, text);
  }
}

// A walk's p can land inside a character (one byte past a match's start);
// the search goes on from the next character, never from the middle of
// one, where a stray continuation byte would otherwise match.
TEST(MatchFormCursor, AStartInsideACharacterMovesPastIt) {
  const std::vector<std::string_view> terms = {"\xA9"};
  const std::string text = "\u00E9\xA9";  // é is C3 A9
  const MatchForm form(TermMatching{false, true});
  const std::string needle = form.term(terms[0]);
  const std::vector<std::string_view> needles = {needle};
  literal::LiteralSearcher searcher(needles, literal::LiteralSearcher::Question::FirstAtEachStart);
  MatchFormCursor cursor(searcher, form, text, 1);
  EXPECT_EQ(cursor.next_from(1), (literal::LiteralMatch{0, 2, 3}));
}

}  // namespace
}  // namespace textveil::detection
