#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "regex/parser.hpp"
#include "regex/regex.hpp"
#include "support/backtracker.hpp"

namespace textveil::regex {
namespace {

// Patterns whose rarest byte lies a bounded way into every match, on a
// complete DFA and on a lazy one: a prefilter that backed up too little,
// or into the middle of a character, would lose or move a match.
TEST(RegexNearBytes, FindsWhatTheBacktrackerFinds) {
  const struct {
    std::string_view pattern;
    std::string_view strategy;
  } cases[] = {
      {R"(\b\w{1,6}::\w)", "near-bytes+complete-dfa"},
      {R"(\b[0-9A-Fa-f]{1,4}([:.-][0-9a-f]{1,4}){2})", "near-bytes+complete-dfa"},
      {R"((ab|éé|\w{2})\w?:[0-9])", "near-bytes+complete-dfa"},
      // Too many states to build at compile time.
      {R"(\b[xy][a-z]{0,3}:(a|b)*a(a|b){14})", "near-bytes+lazy-dfa"},
  };
  std::mt19937 rng(20261221);
  constexpr std::string_view kPieces[] = {"a", "b", "x", "e", "f", "0",  "9",  ":",
                                          ".", "-", "q", " ", "é", "中", "::", "aaaaaaaaaaaaaaab"};
  for (const auto& c : cases) {
    auto re = Regex::compile(c.pattern);
    ASSERT_TRUE(re.ok()) << c.pattern;
    EXPECT_EQ(re.value().strategy(), c.strategy) << c.pattern;
    auto tree = parse_pattern(c.pattern);
    ASSERT_TRUE(tree.ok()) << c.pattern;
    for (int round = 0; round < 200; ++round) {
      std::string text;
      const int pieces = static_cast<int>(rng() % 60);
      for (int k = 0; k < pieces; ++k) text += kPieces[rng() % std::size(kPieces)];
      EXPECT_EQ(re.value().find_all(text), testing::backtrack_find_all(tree.value(), text))
          << c.pattern << " on " << text;
    }
  }
}

// A head of any length over a set with non-ASCII characters, then '@': the
// prefilter finds the '@' and backs up character by character. Backing up
// too far would start inside a character, too little would cut the head.
TEST(RegexInnerByte, BacksUpOverANonAsciiHeadAsTheBacktrackerFinds) {
  const struct {
    std::string_view pattern;
    std::string_view strategy;
  } cases[] = {
      {R"((\b\w|[!&])[\w.&=]*@\w+)", "inner-byte+complete-dfa"},
      {R"(([é中]+|x[a-z]*)@[a-z]{2,})", "inner-byte+complete-dfa"},
  };
  std::mt19937 rng(5150);
  constexpr std::string_view kPieces[] = {"a", "b", "x", "é", "中", "@", ".", "&", "=", " ", "ab@cd", "é@x", "!"};
  for (const auto& c : cases) {
    auto re = Regex::compile(c.pattern);
    ASSERT_TRUE(re.ok()) << c.pattern;
    EXPECT_EQ(re.value().strategy(), c.strategy) << c.pattern;
    auto tree = parse_pattern(c.pattern);
    ASSERT_TRUE(tree.ok()) << c.pattern;
    for (int round = 0; round < 300; ++round) {
      std::string text;
      const int pieces = static_cast<int>(rng() % 40);
      for (int k = 0; k < pieces; ++k) text += kPieces[rng() % std::size(kPieces)];
      EXPECT_EQ(re.value().find_all(text), testing::backtrack_find_all(tree.value(), text))
          << c.pattern << " on " << text;
    }
  }
}

}  // namespace
}  // namespace textveil::regex
