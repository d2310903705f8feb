// CompileOptions::spaceless_scripts_break_words: \b treats letters of Han,
// Hiragana, Katakana, Hangul and Thai as non-word characters, on every
// search path, and nothing else changes.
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
using regex::Match;
using regex::Regex;

constexpr CompileOptions kSpacelessBreak{.spaceless_scripts_break_words = true};

const std::string_view kEmailPattern = builtin_row(EntityKind::Email)->pattern;
const std::string_view kPhonePattern = builtin_row(EntityKind::Phone)->pattern;

// The matches of `pattern` listed through find_all, repeated find, a
// Searcher, and a set in which a second pattern never matches; each must
// give `expected`.
void expect_on_every_path(std::string_view pattern, std::string_view text, const CompileOptions& options,
                          const std::vector<Match>& expected) {
  auto re = Regex::compile(pattern, options);
  ASSERT_TRUE(re.ok()) << pattern;
  EXPECT_EQ(re.value().find_all(text), expected) << "find_all";
  EXPECT_EQ(regex::all_matches(text, [&](std::size_t from) { return re.value().find(text, from); }), expected)
      << "find";
  Regex::Searcher searcher(re.value());
  EXPECT_EQ(regex::all_matches(text, [&](std::size_t from) { return searcher.find(text, from); }), expected)
      << "Searcher";
  const std::string_view patterns[] = {pattern, "\\b~~~\\b"};
  auto set = Regex::compile_set(patterns, options);
  ASSERT_TRUE(set.ok());
  EXPECT_EQ(set.value().find_all(text), expected) << "compile_set";
  auto tree = regex::parse_pattern(pattern);
  ASSERT_TRUE(tree.ok());
  EXPECT_EQ(testing::backtrack_find_all(tree.value(), text, options), expected) << "reference";
}

struct GluedCase {
  const char* what;
  std::string_view pattern;
  std::string text;
  std::vector<Match> plain;      // option off
  std::vector<Match> spaceless;  // option on
};

void PrintTo(const GluedCase& c, std::ostream* os) { *os << c.what; }

class SpacelessScripts : public ::testing::TestWithParam<GluedCase> {};

TEST_P(SpacelessScripts, MoveWordBoundariesOnlyWhenAsked) {
  const GluedCase& c = GetParam();
  {
    SCOPED_TRACE("option off");
    expect_on_every_path(c.pattern, c.text, CompileOptions{}, c.plain);
  }
  {
    SCOPED_TRACE("option on");
    expect_on_every_path(c.pattern, c.text, kSpacelessBreak, c.spaceless);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpacelessScripts,
    ::testing::Values(
        GluedCase{"email_in_japanese", kEmailPattern, "変更があればjane.doe@gmail.comまで", {}, {{18, 36}}},
        GluedCase{"phone_after_kanji", kPhonePattern, "電話555-123-4567まで", {}, {{6, 18}}},
        GluedCase{"digits_after_kanji_by_stop_bytes", "\\b\\d{3}\\b", "番号123", {}, {{6, 9}}},
        GluedCase{"word_between_hiragana", "\\bjane\\b", "あればjaneまで", {}, {{9, 13}}},
        GluedCase{"latin_after_hangul", "\\bkim\\b", "안녕kim씨", {}, {{6, 9}}},
        GluedCase{"digits_in_thai", "\\b\\d{3}\\b", "โทร123ครับ", {}, {{9, 12}}},
        GluedCase{"thai_digits_stay_word", "\\b\\d+\\b", "ก๑๒๓", {}, {{3, 12}}},
        GluedCase{"han_outside_the_bmp", "\\bx\\b", "\U00020000x", {}, {{4, 5}}},
        GluedCase{"katakana", "\\bid\\b", "メールidです", {}, {{9, 11}}},
        GluedCase{"after_prolonged_sound_mark", "\\bid\\b", "ユーザーid", {}, {{12, 14}}},
        GluedCase{"accented_latin_still_glues", "\\bjane\\b", "\u00E9jane", {}, {}},
        GluedCase{"cyrillic_still_glues", "\\bjane\\b", "\u0436jane \u0436", {}, {}},
        GluedCase{"lone_boundaries", "\\b", "あj", {{0, 0}, {4, 4}}, {{3, 3}, {4, 4}}},
        GluedCase{"word_class_keeps_kana", "\\b\\w+\\b", "あればjane.", {{0, 13}}, {{9, 13}}},
        GluedCase{"word_class_without_boundary", "\\w+", "あればjane", {{0, 13}}, {{0, 13}}},
        GluedCase{"explicit_class_keeps_kana", "[\u3041-\u3096]+", "xあれば", {{1, 10}}, {{1, 10}}},
        GluedCase{"kana_run_has_no_inner_boundary", "\u3042\\b\u308C", "あれ", {}, {}}),
    [](const ::testing::TestParamInfo<GluedCase>& i) { return std::string(i.param.what); });

// The option changes only what \b sees, so it must not cost a built-in
// pattern its complete DFAs or its prefilter.
TEST(SpacelessScriptsOption, KeepsEachBuiltinPatternsStrategy) {
  std::vector<std::string_view> digit_led;
  for (const BuiltinTypeRow& row : kBuiltinTypes) {
    auto plain = Regex::compile(row.pattern);
    auto spaceless = Regex::compile(row.pattern, kSpacelessBreak);
    ASSERT_TRUE(plain.ok() && spaceless.ok()) << row.pattern;
    EXPECT_EQ(spaceless.value().strategy(), plain.value().strategy()) << row.pattern;
    if (row.digit_led) digit_led.push_back(row.pattern);
  }
  auto plain = Regex::compile_set(digit_led);
  auto spaceless = Regex::compile_set(digit_led, kSpacelessBreak);
  ASSERT_TRUE(plain.ok() && spaceless.ok());
  EXPECT_EQ(spaceless.value().strategy(), plain.value().strategy());
}

// Random patterns with \b over texts that glue Latin, digits and spaces to
// the five scripts and to others, against the reference with the option.
TEST(SpacelessScriptsOption, AgreesWithBacktrackerOnRandomPatterns) {
  static const char* atoms[] = {"a", "\\b", "\\d", "\\w", "\\W", "[^\\s]", "\u3042", "[\u0E01-\u0E2E]", "(?:a|\\b)"};
  static const char* units[] = {"a",      "1",      " ",      "\u3042", "\u30A2", "\u4E2D", "\uD55C",
                                "\u0E01", "\u0E51", "\u00E9", "\u0436", "-",      "\u0301", "\u30FC"};
  std::mt19937 rng(5150);
  int with_matches = 0;
  for (int p = 0; p < 600; ++p) {
    std::string pattern;
    const int parts = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < parts; ++i) {
      const std::string atom = atoms[rng() % std::size(atoms)];
      pattern += atom;
      if (atom != "\\b" && rng() % 3 == 0) pattern += "+";
    }
    auto re = Regex::compile(pattern, kSpacelessBreak);
    auto tree = regex::parse_pattern(pattern);
    ASSERT_TRUE(re.ok() && tree.ok()) << pattern;
    for (int t = 0; t < 20; ++t) {
      std::string text;
      const int len = static_cast<int>(rng() % 10);
      for (int i = 0; i < len; ++i) text += units[rng() % std::size(units)];
      const auto ours = re.value().find_all(text);
      ASSERT_EQ(ours, testing::backtrack_find_all(tree.value(), text, kSpacelessBreak))
          << "pattern " << pattern << " text [" << text << "]";
      ASSERT_EQ(re.value().matches_whole(text), testing::backtrack_matches_whole(tree.value(), text, kSpacelessBreak))
          << "whole: pattern " << pattern << " text [" << text << "]";
      if (!ours.empty()) ++with_matches;
    }
  }
  EXPECT_GT(with_matches, 3000);
}

// Too many states to build at compile time: the lazy DFAs must read the
// option from the same alphabet.
TEST(SpacelessScriptsOption, LazyDfasHonourTheOption) {
  const std::string_view pattern = "\\b(a|b)*a(a|b){14}\\b";
  auto re = Regex::compile(pattern, kSpacelessBreak);
  ASSERT_TRUE(re.ok());
  EXPECT_EQ(re.value().strategy(), "lazy-dfa");
  auto tree = regex::parse_pattern(pattern);
  ASSERT_TRUE(tree.ok());
  // Runs of a and b, some long enough to match, between kana (a boundary
  // only with the option), an accented letter (never one) and spaces.
  std::mt19937 rng(11);
  static const char* separators[] = {"\u3042", "\u00E9", " "};
  std::string text;
  for (int run = 0; run < 100; ++run) {
    text += separators[rng() % std::size(separators)];
    for (int i = 10 + static_cast<int>(rng() % 15); i > 0; --i) text += "ab"[rng() % 2];
  }
  const auto ours = re.value().find_all(text);
  EXPECT_EQ(ours, testing::backtrack_find_all(tree.value(), text, kSpacelessBreak));
  EXPECT_FALSE(ours.empty());
}

}  // namespace
}  // namespace textveil
