// Regex::matches_whole: some match spans the whole text, whichever match a
// search would list, with the text's edges as \b sees them.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "regex/parser.hpp"
#include "regex/regex.hpp"
#include "support/backtracker.hpp"
#include "textveil/entity_type.hpp"

namespace textveil {
namespace {

using regex::CompileOptions;
using regex::Regex;

constexpr CompileOptions kSpacelessBreak{.spaceless_scripts_break_words = true};

struct WholeCase {
  std::vector<std::string_view> patterns;  // a set when several
  std::string text;
  bool whole;
  CompileOptions options = {};
};

TEST(RegexMatchesWhole, NeedsSomeMatchFromFirstToLastByte) {
  const std::string_view email = builtin_row(EntityKind::Email)->pattern;
  const WholeCase cases[] = {
      {{"\\d{3}|\\d{5}"}, "12345", true},  // the search lists [0,3)
      {{"\\d{3}|\\d{5}"}, "123", true},
      {{"\\d{3}|\\d{5}"}, "1234", false},
      {{"x|xy"}, "xy", true},
      {{"\\d{3}"}, "123x", false},
      {{"\\d{3}"}, "x123", false},
      {{"\\d{3}"}, "", false},
      {{"a*"}, "", true},
      {{"a+"}, "", false},
      {{"\\b"}, "", false},  // no word character, so no boundary
      {{"\\b"}, "a", false},
      {{"\\ba+\\b"}, "aaa", true},
      {{"a\\b"}, "a", true},
      {{"(?:ab)+"}, "abab", true},
      {{"(?:ab)+"}, "aba", false},
      {{"(a|ab)(c|bcd)"}, "abcd", true},
      {{"\\w+"}, "jane_doe\u00E9", true},
      {{"\\w+"}, "jane doe", false},
      {{"[^a]"}, "\xFF", true},  // a stray byte is one unit
      {{"[^a]"}, "\xC3\xA9", true},
      {{"[^a]{2}"}, "\xC3\xA9", false},
      {{email}, "jane.doe@gmail.com", true},
      {{email}, " jane.doe@gmail.com", false},
      {{email}, "jane.doe@gmail.com.", false},
      {{"\\d{5}", "\\d{3}"}, "123", true},
      {{"\\d{5}", "\\d{3}"}, "12345", true},
      {{"\\d{5}", "\\d{3}"}, "1234", false},
      {{"\u3042\\bj"}, "\u3042j", false},
      {{"\u3042\\bj"}, "\u3042j", true, kSpacelessBreak},
      {{"\\b\u3042"}, "\u3042", true},
      {{"\\b\u3042"}, "\u3042", false, kSpacelessBreak},
  };
  for (const WholeCase& c : cases) {
    auto re = Regex::compile_set(c.patterns, c.options);
    ASSERT_TRUE(re.ok()) << ::testing::PrintToString(c.patterns);
    EXPECT_EQ(re.value().matches_whole(c.text), c.whole)
        << ::testing::PrintToString(c.patterns) << " on [" << c.text << "]";
  }
}

// Too many states to build at compile time: the lazily built reverse DFA
// answers, and agrees with the reference on texts either side of the
// pattern's 15-letter tail.
TEST(RegexMatchesWhole, LazyDfaAgreesWithBacktracker) {
  const std::string_view pattern = "(a|b)*a(a|b){14}";
  auto re = Regex::compile(pattern);
  ASSERT_TRUE(re.ok());
  ASSERT_EQ(re.value().strategy(), "lazy-dfa");
  auto tree = regex::parse_pattern(pattern);
  ASSERT_TRUE(tree.ok());
  std::mt19937 rng(3);
  int whole = 0;
  for (int t = 0; t < 400; ++t) {
    std::string text;
    for (int i = 14 + static_cast<int>(rng() % 30); i > 0; --i) text += "ab"[rng() % 2];
    const bool ours = re.value().matches_whole(text);
    ASSERT_EQ(ours, testing::backtrack_matches_whole(tree.value(), text)) << text;
    whole += ours ? 1 : 0;
  }
  EXPECT_GT(whole, 50);
  EXPECT_LT(whole, 350);
}

}  // namespace
}  // namespace textveil
