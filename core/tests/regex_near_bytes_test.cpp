#include <gtest/gtest.h>

#include <random>
#include <span>
#include <string>
#include <string_view>

#include "regex/parser.hpp"
#include "regex/regex.hpp"
#include "support/backtracker.hpp"

namespace textveil::regex {
namespace {

struct PrefilterCase {
  std::string_view pattern;
  std::string_view strategy;
};

// Each pattern compiles to `strategy` and lists what the backtracker lists
// on random texts made of `pieces`.
void expect_backtracker_agrees(std::span<const PrefilterCase> cases, std::span<const std::string_view> pieces,
                               unsigned seed, int rounds, int most_pieces) {
  std::mt19937 rng(seed);
  for (const auto& c : cases) {
    auto re = Regex::compile(c.pattern);
    ASSERT_TRUE(re.ok()) << c.pattern;
    EXPECT_EQ(re.value().strategy(), c.strategy) << c.pattern;
    auto tree = parse_pattern(c.pattern);
    ASSERT_TRUE(tree.ok()) << c.pattern;
    for (int round = 0; round < rounds; ++round) {
      std::string text;
      const int count = static_cast<int>(rng() % static_cast<unsigned>(most_pieces));
      for (int k = 0; k < count; ++k) text += pieces[rng() % pieces.size()];
      EXPECT_EQ(re.value().find_all(text), testing::backtrack_find_all(tree.value(), text))
          << c.pattern << " on " << text;
    }
  }
}

// Patterns whose rarest byte lies a bounded way into every match, on a
// complete DFA and on a lazy one: a prefilter that backed up too little,
// or into the middle of a character, would lose or move a match.
TEST(RegexNearBytes, FindsWhatTheBacktrackerFinds) {
  const PrefilterCase cases[] = {
      {R"(\b\w{1,6}::\w)", "near-bytes+complete-dfa"},
      {R"(\b[0-9A-Fa-f]{1,4}([:.-][0-9a-f]{1,4}){2})", "near-bytes+complete-dfa"},
      {R"((ab|éé|\w{2})\w?:[0-9])", "near-bytes+complete-dfa"},
      // x{0} matches nothing but the empty string, so it bounds nothing.
      {R"(\ba{0}[0-9a-f]{1,4}:[0-9])", "near-bytes+complete-dfa"},
      // Too many states to build at compile time.
      {R"(\b[xy][a-z]{0,3}:(a|b)*a(a|b){14})", "near-bytes+lazy-dfa"},
  };
  constexpr std::string_view kPieces[] = {"a", "b", "x", "e", "f", "0",  "9",  ":",
                                          ".", "-", "q", " ", "é", "中", "::", "aaaaaaaaaaaaaaab"};
  expect_backtracker_agrees(cases, kPieces, 20261221, 200, 60);
}

// A head of any length over a set with non-ASCII characters, then '@': the
// prefilter finds the '@' and backs up character by character. Backing up
// too far would start inside a character, too little would cut the head.
TEST(RegexInnerByte, BacksUpOverANonAsciiHeadAsTheBacktrackerFinds) {
  const PrefilterCase cases[] = {
      {R"((\b\w|[!&])[\w.&=]*@\w+)", "inner-byte+complete-dfa"},
      {R"(([é中]+|x[a-z]*)@[a-z]{2,})", "inner-byte+complete-dfa"},
  };
  constexpr std::string_view kPieces[] = {"a", "b", "x", "é", "中", "@", ".", "&", "=", " ", "ab@cd", "é@x", "!"};
  expect_backtracker_agrees(cases, kPieces, 5150, 300, 40);
}

}  // namespace
}  // namespace textveil::regex
