/*
 * Checks the regex engine against hand-written spans, expected compile errors and a backtracking
 * matcher. Spans are byte offsets into the UTF-8 text, with the end exclusive. In the comparison
 * tests one pattern text goes two ways, through Regex::compile to the engine and through
 * parse_pattern to a tree that the backtracker walks, and both must give the same spans. Sets from
 * compile_set are compared with their patterns searched one by one. The random tests draw patterns
 * and texts from generators with fixed seeds.
 */
#include "regex/regex.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "textveil/entity_type.hpp"
#include "regex/parser.hpp"
#include "support/backtracker.hpp"

namespace textveil {
namespace {

using regex::Match;
using regex::Regex;

// A pattern that does not compile is recorded as a non-fatal failure and gives an empty list, so
// value() is not called on an error and the calling test goes on to its next check.
std::vector<Match> all(std::string_view pattern, std::string_view text) {
  auto re = Regex::compile(pattern);
  EXPECT_TRUE(re.ok()) << pattern;
  if (!re) return {};
  return re.value().find_all(text);
}

// One row of the built-in pattern table. The pattern is only a view, so the characters behind it
// must outlive the row, while text is an owned string.
struct PatternCase {
  const char* name;
  std::string_view pattern;
  std::string text;
  std::vector<Match> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PatternCase. With it a parameter prints as its short name.
void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.name; }

class BuiltinPatterns : public ::testing::TestWithParam<PatternCase> {};

TEST_P(BuiltinPatterns, FindAllGivesExactSpans) {
  const PatternCase& c = GetParam();
  EXPECT_EQ(all(c.pattern, c.text), c.expected) << c.text;
}

// The engine's own pattern texts, from its table.
const std::string_view kEmailPattern = builtin_row(EntityKind::Email)->pattern;
// The row pointer is dereferenced with no check, so each kind named here must have a row in the
// table.
const std::string_view kPhonePattern = builtin_row(EntityKind::Phone)->pattern;
const std::string_view kSsnPattern = builtin_row(EntityKind::Ssn)->pattern;
const std::string_view kCreditCardPattern = builtin_row(EntityKind::CreditCard)->pattern;
const std::string_view kIpAddressPattern = builtin_row(EntityKind::IpAddress)->pattern;
const std::string_view kUrlPattern = builtin_row(EntityKind::Url)->pattern;

// Offsets count bytes, not characters. In ssn_arabic_indic nine digits of two bytes and two
// hyphens make 9 * 2 + 2 = 20, and in ssn_fullwidth nine digits of three bytes make 27. In
// url_full_stop the match starts at 4 and its 21 bytes end at 25, before the closing full stop.
// The last argument turns each row's name into the test's name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuiltinPatterns,
    ::testing::Values(
        PatternCase{"phone_dashed", kPhonePattern, "555-123-4567", {{0, 12}}},
        PatternCase{"phone_dotted_needs_hyphen_for_last_group", kPhonePattern, "555.123.4567", {{0, 7}}},
        PatternCase{"phone_parenthesised", kPhonePattern, "(555) 123-4567", {}},
        PatternCase{"phone_seven", kPhonePattern, "555-1234", {}},
        PatternCase{"phone_six_digits", kPhonePattern, "x 123456 y", {{2, 8}}},
        PatternCase{"phone_seven_digits", kPhonePattern, "1234567", {}},
        PatternCase{"phone_ten_digits", kPhonePattern, "1234567890", {}},
        PatternCase{"phone_spaced_groups", kPhonePattern, "555 123 4567", {}},
        PatternCase{"ssn_dashed", kSsnPattern, "123-45-6789", {{0, 11}}},
        PatternCase{"ssn_nine_digits", kSsnPattern, "123456789", {{0, 9}}},
        PatternCase{
            "ssn_arabic_indic", kSsnPattern, "\u0661\u0662\u0663-\u0664\u0665-\u0666\u0667\u0668\u0669", {{0, 20}}},
        PatternCase{"ssn_fullwidth", kSsnPattern, "\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16\uFF17\uFF18\uFF19", {{0, 27}}},
        PatternCase{"ssn_after_accented_letter", kSsnPattern, "\u00E9123456789", {}},
        PatternCase{"ssn_after_hyphen", kSsnPattern, "-123456789", {{1, 10}}},
        PatternCase{"ssn_after_combining_mark", kSsnPattern, "a\u0301123456789", {}},
        PatternCase{"card_spaces", kCreditCardPattern, "4111 1111 1111 1111", {{0, 19}}},
        PatternCase{"card_mixed", kCreditCardPattern, "4111-1111 1111-1111", {{0, 19}}},
        PatternCase{"card_plain", kCreditCardPattern, "4111111111111111", {{0, 16}}},
        PatternCase{"ip_no_range_check", kIpAddressPattern, "999.999.999.999", {{0, 15}}},
        PatternCase{"ip_five_groups", kIpAddressPattern, "1.2.3.4.5", {{0, 7}}},
        PatternCase{"url_full_stop", kUrlPattern, "see https://example.com/a.", {{4, 25}}},
        PatternCase{"url_slash", kUrlPattern, "http://example.com/", {{0, 18}}},
        PatternCase{"url_parenthesised", kUrlPattern, "(http://x.org/p)", {{1, 15}}},
        PatternCase{"url_capital_scheme", kUrlPattern, "HTTP://x.org", {}},
        PatternCase{"url_glued_to_letter", kUrlPattern, "xhttp://x.org", {}},
        PatternCase{"url_glued_to_underscore", kUrlPattern, "_http://x.org", {}},
        PatternCase{"url_glued_to_digit", kUrlPattern, "1http://x.org", {}},
        PatternCase{"url_nothing_after", kUrlPattern, "http:// x", {}},
        PatternCase{"url_no_word_after", kUrlPattern, "http://...// x", {}},
        PatternCase{"url_no_break_space", kUrlPattern, "http://a.b\u00A0c", {{0, 10}}},
        PatternCase{"url_ideographic_space", kUrlPattern, "http://a.b\u3000c", {{0, 10}}},
        PatternCase{"url_two", kUrlPattern, "http://a b https://c.d/e?f=g", {{0, 8}, {11, 28}}},
        PatternCase{"email_plain", kEmailPattern, "mail jane.doe@example.com now", {{5, 25}}},
        PatternCase{"email_one_letter_tld_left_out", kEmailPattern, "a@b.cd.e", {{0, 6}}},
        PatternCase{"email_one_letter_tld_only", kEmailPattern, "a@b.c", {}},
        PatternCase{"email_bar_in_tld", kEmailPattern, "a@b.d|e", {{0, 7}}},
        PatternCase{"email_two", kEmailPattern, "a@b.cc,d@e.ff", {{0, 6}, {7, 13}}},
        PatternCase{"email_plus_and_percent", kEmailPattern, "x+y%z@host-1.example.org", {{0, 24}}}),
    [](const ::testing::TestParamInfo<PatternCase>& i) { return std::string(i.param.name); });

// The second argument of find is a place to start from, not a cut: the character before it still
// decides whether \b holds, and the returned offsets count from the beginning of the whole text.
TEST(RegexSearch, WordBoundaryAtSearchStartSeesPreviousCharacter) {
  auto re = Regex::compile(R"(\b\d{3})");
  ASSERT_TRUE(re.ok());
  // From offset 1 the previous character is a digit, so no boundary there.
  EXPECT_EQ(re.value().find("1234 567", 1), (std::optional<Match>{Match{5, 8}}));
  // The character before offset 2 is a space, so the boundary holds and the match may begin
  // exactly where the search does.
  EXPECT_EQ(re.value().find("a 234", 2), (std::optional<Match>{Match{2, 5}}));
}

// At one start the order of the alternatives decides, not the length. On "ab" the pattern a|ab
// stops after "a", and the "b" left over matches neither alternative, so one span comes back.
TEST(RegexSearch, LeftmostFirstPrefersEarlierAlternative) {
  EXPECT_EQ(all("a|ab", "ab"), (std::vector<Match>{{0, 1}}));
  EXPECT_EQ(all("ab|a", "ab"), (std::vector<Match>{{0, 2}}));
}

// The accented letter takes bytes 0 and 1. The empty match at 0 is followed by a step over both
// bytes to 2, never to 1 inside the character. There x matches as 2 to 3, and the end of the text
// still gives an empty match at 3, right after a non-empty one.
TEST(RegexSearch, EmptyMatchesAdvanceByOneCharacter) {
  EXPECT_EQ(all("x*", "\u00E9x"), (std::vector<Match>{{0, 0}, {2, 3}, {3, 3}}));
}

// FF cannot begin a character, so it counts as one unit, while the valid pair C3 A9 after it stays
// together as 1 to 3. In the second text E0 80 is cut short by the digit, which must still be
// found at 2 and not be swallowed as part of a broken sequence.
TEST(RegexSearch, InvalidUtf8IsOneUnitPerByteAndNeverSplitsACharacter) {
  EXPECT_EQ(all("[^\\s]", "\xFF\xC3\xA9"), (std::vector<Match>{{0, 1}, {1, 3}}));
  EXPECT_EQ(all("\\d", "\xE0\x80\x31"), (std::vector<Match>{{2, 3}}));
}

// The offset is the byte position in the pattern that the error must report.
struct ErrorCase {
  std::string_view pattern;
  regex::CompileErrorCode code;
  std::size_t offset;
};

TEST(RegexCompile, RefusesUnsupportedSyntaxNamingItsOffset) {
  using C = regex::CompileErrorCode;
  // Offsets point at the construct at fault and not at where parsing stopped: "(a" and "[a" report
  // the opening bracket at 0, "a{2,1}" its brace at 1, "a**" the second star at 2. In the last row
  // each count of 1000 passes the repeat limit on its own, but nested they ask for 1000 * 1000 *
  // 1000 copies of a, which is refused for the pattern as a whole at offset 0.
  const ErrorCase cases[] = {
      {"a.b", C::UnsupportedConstruct, 1},
      {"^a", C::UnsupportedConstruct, 0},
      {"a$", C::UnsupportedConstruct, 1},
      {"\\B", C::UnsupportedEscape, 0},
      {"x\\p{L}", C::UnsupportedEscape, 1},
      {"\\1", C::UnsupportedEscape, 0},
      {"a\\", C::TrailingBackslash, 1},
      {"(a", C::MissingParenthesis, 0},
      {"a)", C::UnmatchedParenthesis, 1},
      {"(?=a)", C::UnsupportedConstruct, 0},
      {"x(?!a)", C::UnsupportedConstruct, 1},
      {"(?<n>a)", C::UnsupportedConstruct, 0},
      {"a(?i)b", C::UnsupportedConstruct, 1},
      {"a(?", C::UnsupportedConstruct, 1},
      {"(?:a", C::MissingParenthesis, 0},
      {"[\\b]", C::UnsupportedEscape, 1},
      {"[\\w-z]", C::InvalidRange, 1},
      {"[a-\\W]", C::InvalidRange, 1},
      {"[a", C::MissingBracket, 0},
      {"[z-a]", C::InvalidRange, 1},
      {"[]", C::EmptyClass, 0},
      {"[\\d-z]", C::InvalidRange, 1},
      {"*a", C::MissingRepeatArgument, 0},
      {"a**", C::UnsupportedConstruct, 2},
      {"a*?", C::UnsupportedConstruct, 2},
      {"a{2,1}", C::InvalidRepeat, 1},
      {"a{x}", C::InvalidRepeat, 1},
      {"a{1001}", C::RepeatTooLarge, 1},
      {"\\b+", C::MissingRepeatArgument, 2},
      {"((((a{1000}){1000}){1000}))", C::PatternTooLarge, 0},
  };
  for (const auto& c : cases) {
    auto re = Regex::compile(c.pattern);
    ASSERT_FALSE(re.ok()) << c.pattern;
    EXPECT_EQ(re.error().code, c.code) << c.pattern << ": " << re.error().message;
    EXPECT_EQ(re.error().offset, c.offset) << c.pattern;
    // Only the words "offset N" are looked for, so the rest of the message may be reworded freely.
    EXPECT_NE(re.error().message.find("offset " + std::to_string(c.offset)), std::string::npos) << re.error().message;
  }
}

// (?:) is a plain group; \w is the word set \b uses, and \D \S \W are
// complements, out of classes and in them (where they join the union that
// a leading ^ negates).
TEST(RegexSearch, NonCapturingGroupsAndWordAndComplementEscapes) {
  struct Case {
    const char* pattern;
    const char* text;
    std::vector<Match> spans;
  };
  // The spans follow from character widths. In the fourth row a_1 fills 0 to 3, the accented
  // letter 4 to 6 and the ideograph 7 to 10. In the row after it a combining mark and U+200D
  // continue the word, 1 + 2 + 3 + 1 = 7 bytes, while U+200B ends it, so y is found at 10. The
  // class [^\W\d] comes out as word characters without digits, Unicode digits included.
  const Case cases[] = {
      {"(?:ab)+", "ababx", {{0, 4}}},
      {"(?:a|b)(?:c)", "bc ac", {{0, 2}, {3, 5}}},
      {"x(?:)y", "xy", {{0, 2}}},
      {"(?:(?:a)|b){2}", "ab", {{0, 2}}},
      {"\\w+", "a_1 \u00E9-\u4E2D", {{0, 3}, {4, 6}, {7, 10}}},
      {"\\w+", "e\u0301\u200Dx\u200By", {{0, 7}, {10, 11}}},
      {"\\W+", "a_1 \u00E9-\u4E2D", {{3, 4}, {6, 7}}},
      {"\\D+", "a1\u0663b", {{0, 1}, {4, 5}}},
      {"\\S+", "a\u00A0b c", {{0, 1}, {3, 4}, {5, 6}}},
      {"[\\w-]+", "ab-c d", {{0, 4}, {5, 6}}},
      {"[^\\W\\d]+", "ab12\u0663cd", {{0, 2}, {6, 8}}},
      {"[\\W\\d]", "a1-", {{1, 2}, {2, 3}}},
      {"[^\\S]", "a b\u3000", {{1, 2}, {3, 6}}},
      {"[\\D\\d]+", "a1 -", {{0, 4}}},
      {"\\b\\w+\\b", "--ab_c--", {{2, 6}}},
  };
  for (const Case& c : cases) {
    auto re = Regex::compile(c.pattern);
    auto tree = regex::parse_pattern(c.pattern);
    ASSERT_TRUE(re.ok() && tree.ok()) << c.pattern;
    EXPECT_EQ(re.value().find_all(c.text), c.spans) << c.pattern << " on " << c.text;
    // The backtracker is held to the same written spans, so a mistake that both matchers share
    // still fails here.
    EXPECT_EQ(testing::backtrack_find_all(tree.value(), c.text), c.spans) << c.pattern << " on " << c.text;
  }
}

TEST(RegexCompile, ReportsWhetherSomePatternCanMatchEmpty) {
  struct Case {
    std::vector<std::string_view> patterns;
    bool empty;
  };
  // One pattern that can match empty is enough for the whole set, as {"a", "b*"} shows. An
  // assertion alone, such as \b, consumes nothing and counts as empty, but \ba\b has to consume
  // the a. The class [^\s\S] is false for another reason: no character is in it, so it matches
  // nothing, not even the empty string.
  const Case cases[] = {
      {{"a"}, false},         {{"a*"}, true},      {{"\\b"}, true},     {{"(?:a|)"}, true},        {{"a|\\b"}, true},
      {{"\\ba\\b"}, false},   {{"(a*)+"}, true},   {{"a{0}"}, true},    {{"a{0,2}b?"}, true},      {{"(?:ab)+"}, false},
      {{"[^\\s\\S]"}, false}, {{"a", "b"}, false}, {{"a", "b*"}, true}, {{"\\d{3}", "\\b"}, true},
  };
  for (const Case& c : cases) {
    auto re = Regex::compile_set(c.patterns);
    ASSERT_TRUE(re.ok()) << ::testing::PrintToString(c.patterns);
    EXPECT_EQ(re.value().can_match_empty(), c.empty) << ::testing::PrintToString(c.patterns);
  }
}

TEST(RegexCompile, DescribesEveryErrorCodeInItsOwnFixedWords) {
  std::set<std::string_view> seen;
  // The loop relies on the codes being numbered from 0 without gaps and on NoPatterns being the
  // last. A code added after NoPatterns is not visited until this bound is moved.
  for (int code = 0; code <= static_cast<int>(regex::CompileErrorCode::NoPatterns); ++code) {
    const std::string_view d = regex::describe(static_cast<regex::CompileErrorCode>(code));
    EXPECT_FALSE(d.empty()) << code;
    EXPECT_EQ(d.find('`'), std::string_view::npos) << d;
    EXPECT_TRUE(seen.insert(d).second) << "two codes described as " << d;
  }
  EXPECT_EQ(regex::describe(regex::CompileErrorCode::UnsupportedEscape), "unsupported escape");
}

TEST(RegexCompile, AnEmptySetIsNoPatternsAtOffsetZero) {
  auto re = Regex::compile_set({});
  ASSERT_FALSE(re.ok());
  EXPECT_EQ(re.error().code, regex::CompileErrorCode::NoPatterns);
  EXPECT_EQ(re.error().offset, 0u);
}

// 250 groups compile and 251 do not, so the two patterns pin the limit from both sides.
TEST(RegexCompile, NestingLimit) {
  const std::string ok = std::string(250, '(') + "a" + std::string(250, ')');
  const std::string deep = std::string(251, '(') + "a" + std::string(251, ')');
  EXPECT_TRUE(Regex::compile(ok).ok());
  auto re = Regex::compile(deep);
  ASSERT_FALSE(re.ok());
  EXPECT_EQ(re.error().code, regex::CompileErrorCode::NestingTooDeep);
}

// The strategy text names the prefilter and then the kind of automaton. A change to a built-in
// pattern can leave every span right and still lose its prefilter or its complete automaton, which
// only this comparison shows.
TEST(RegexCompile, BuiltinPatternsBuildCompleteDfasWithPrefilters) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {kEmailPattern, "inner-byte+complete-dfa"},      {kUrlPattern, "prefix-literal+complete-dfa"},
      {kPhonePattern, "stop-bytes+complete-dfa"},      {kSsnPattern, "stop-bytes+complete-dfa"},
      {kCreditCardPattern, "stop-bytes+complete-dfa"}, {kIpAddressPattern, "stop-bytes+complete-dfa"},
  };
  for (const auto& [p, strategy] : cases) {
    auto re = Regex::compile(p);
    ASSERT_TRUE(re.ok()) << p;
    EXPECT_EQ(re.value().strategy(), strategy) << p;
  }
}

TEST(RegexSearch, LargeStatePatternsFallBackToLazyAndStayExact) {
  // (a|b)*a(a|b){14} needs 2^15 states: too many to build at compile time.
  auto re = Regex::compile("(a|b)*a(a|b){14}");
  ASSERT_TRUE(re.ok());
  EXPECT_EQ(re.value().strategy(), "lazy-dfa");
  std::mt19937 rng(7);
  std::string text;
  // About one character in twenty is a space, which neither alternative matches, so the text falls
  // into many runs. A match needs an a and 14 more letters, at least 15 characters, so some runs
  // are too short and others long enough.
  for (int i = 0; i < 3000; ++i) text.push_back(rng() % 20 == 0 ? ' ' : "ab"[rng() % 2]);
  auto tree = regex::parse_pattern("(a|b)*a(a|b){14}");
  ASSERT_TRUE(tree.ok());
  EXPECT_EQ(re.value().find_all(text), testing::backtrack_find_all(tree.value(), text));
}

// A loop iteration that matches empty is refused, so a lower-priority path
// that consumes wins over leaving the loop (the spans are JavaScript's).
TEST(RegexSearch, LoopsRefuseEmptyIterationsAsBacktrackingDoes) {
  struct Case {
    const char* pattern;
    const char* text;
    std::vector<regex::Match> spans;
  };
  // In the first row, on "ba", the first round takes b and then the empty alternative. The second
  // round would match empty, which is refused, so the alternative a is tried and consumes up to 2.
  // A third round can only be empty, so the loop ends with 0 to 2, and the search then finds the
  // empty match at 2. The last row has no such trailing match, because its pattern must begin with
  // x.
  const Case cases[] = {
      {"(b?(|a))*", "ba", {{0, 2}, {2, 2}}},     {"(b?(|a))*", "bab", {{0, 3}, {3, 3}}},
      {"((|a)(|b))*", "ab", {{0, 2}, {2, 2}}},   {"(|a)*", "ba", {{0, 0}, {1, 2}, {2, 2}}},
      {"(\\b|a)*", "aa", {{0, 2}, {2, 2}}},      {"((a*)*b?)*", "bab", {{0, 3}, {3, 3}}},
      {"(b?(|a)){2,}", "baa", {{0, 3}, {3, 3}}}, {"x(b?(|a))*", "xba", {{0, 3}}},
  };
  for (const Case& c : cases) {
    auto re = Regex::compile(c.pattern);
    auto tree = regex::parse_pattern(c.pattern);
    ASSERT_TRUE(re.ok() && tree.ok()) << c.pattern;
    EXPECT_EQ(re.value().find_all(c.text), c.spans) << c.pattern << " on " << c.text;
    EXPECT_EQ(testing::backtrack_find_all(tree.value(), c.text), c.spans) << c.pattern << " on " << c.text;
  }
}

// Random small patterns against the backtracker, over an alphabet that
// mixes ASCII, word and non-word characters, Unicode digits and spaces.
std::string random_pattern(std::mt19937& rng, int depth) {
  static const char* atoms[] = {"a",      "b",   "\\d",    "\\s",    "[ab]",   "[^a]",   "[\\d-]",
                                "\u00E9", "\\b", "-",      "[^\\s]", "\\w",    "\\W",    "[^\\W\\d]",
                                "\\D",    "\\S", "(?:ab)", "(?:)",   "[\\w-]", "\u4E2D", "(?:a|\\b)"};
  // Past depth 2 only the four atom cases can be picked, which ends the recursion. Above that,
  // four picks in nine give an atom, one a pair, one an alternation, one a repeat, and the last
  // two a sequence of three.
  const int pick = static_cast<int>(rng() % (depth > 2 ? 4 : 9));
  switch (pick) {
    case 0:
    case 1:
    case 2:
    case 3: return atoms[rng() % std::size(atoms)];
    case 4: return random_pattern(rng, depth + 1) + random_pattern(rng, depth + 1);
    case 5: {
      // Empty alternatives make loop bodies that can match empty.
      const std::string left = rng() % 4 == 0 ? "" : random_pattern(rng, depth + 1);
      const std::string right = rng() % 4 == 0 ? "" : random_pattern(rng, depth + 1);
      return "(" + left + "|" + right + ")";
    }
    case 6: {
      // No count is above 3 and the depth limit allows at most three repeats inside one another,
      // so nesting multiplies a body at most 3 * 3 * 3 = 27 times.
      static const char* quants[] = {"?", "*", "+", "{2}", "{1,3}", "{2,}", "{0,2}"};
      std::string inner = random_pattern(rng, depth + 1);
      // Only a body that is exactly \b is replaced. Longer bodies that can match empty, such as
      // \b\b or an alternation with an empty side, are still repeated.
      if (inner == "\\b") inner = "a";
      return "(" + inner + ")" + quants[rng() % std::size(quants)];
    }
    default: return random_pattern(rng, depth + 1) + random_pattern(rng, depth + 1) + random_pattern(rng, depth + 1);
  }
}

// Gives 0 to 11 units, so the empty text is drawn too. Each unit is a whole character, which keeps
// the text valid UTF-8.
std::string random_text(std::mt19937& rng) {
  static const char* units[] = {"a", "b", "1", "\u0663", " ", "\u00A0", "-", "\u00E9", "_", "x", "\u0301"};
  std::string t;
  const int len = static_cast<int>(rng() % 12);
  for (int i = 0; i < len; ++i) t += units[rng() % std::size(units)];
  return t;
}

TEST(RegexDifferential, AgreesWithBacktrackerOnRandomPatterns) {
  std::mt19937 rng(20261220);
  int with_matches = 0;
  int whole_matches = 0;
  for (int p = 0; p < 1500; ++p) {
    const std::string pattern = random_pattern(rng, 0);
    auto re = Regex::compile(pattern);
    // The atoms and quantifiers of the generator are all supported syntax, so a refusal is a
    // failure and not a pattern to skip. The streamed message is evaluated only when the assertion
    // fails, so error() is not called on a good result.
    ASSERT_TRUE(re.ok()) << pattern << ": " << re.error().message;
    auto tree = regex::parse_pattern(pattern);
    ASSERT_TRUE(tree.ok());
    for (int t = 0; t < 20; ++t) {
      const std::string text = random_text(rng);
      const auto ours = re.value().find_all(text);
      ASSERT_EQ(ours, testing::backtrack_find_all(tree.value(), text))
          << "pattern " << pattern << " text [" << text << "]";
      if (!ours.empty()) ++with_matches;
      const bool found_empty = std::any_of(ours.begin(), ours.end(), [](const Match& m) { return m.start == m.end; });
      // The check goes one way only: an empty match proves that the pattern can match empty, but a
      // pattern that can may show no empty match in a given text.
      if (found_empty) ASSERT_TRUE(re.value().can_match_empty()) << pattern;
      const bool whole = re.value().matches_whole(text);
      ASSERT_EQ(whole, testing::backtrack_matches_whole(tree.value(), text))
          << "whole: pattern " << pattern << " text [" << text << "]";
      // Empty texts are left out of the count, since any pattern that can match empty would raise
      // it without consuming a character.
      if (whole && !text.empty()) ++whole_matches;
    }
  }
  // Not a comparison of empty results: many texts have matches.
  EXPECT_GT(with_matches, 3000);
  EXPECT_GT(whole_matches, 300);
}

// A set finds what searching each pattern alone finds: the leftmost start
// over all of them, at one start the earliest pattern in the set.
std::optional<Match> find_one_by_one(const std::vector<Regex>& each, std::string_view text, std::size_t from) {
  std::optional<Match> best;
  for (std::size_t i = 0; i < each.size(); ++i) {
    const auto m = each[i].find(text, from);
    // The strict comparison keeps the earlier pattern when two start at the same place. If
    // patterns 0 and 2 both match at 5, index 2 does not replace index 0, whatever their lengths.
    if (m && (!best || m->start < best->start)) best = Match{m->start, m->end, i};
  }
  return best;
}

TEST(RegexSet, FindsTheLeftmostMatchAndTheEarliestPatternAtItsStart) {
  const std::string_view patterns[] = {"\\d{4}", "\\d{2}-", "a+", "\\bb"};
  auto set = Regex::compile_set(patterns);
  ASSERT_TRUE(set.ok()) << set.error().message;
  struct Case {
    const char* text;
    std::size_t from;
    // The third number of a Match is the place of the winning pattern in the set, counted from 0.
    std::optional<Match> expected;
  };
  const Case cases[] = {
      {"12345", 0, Match{0, 4, 0}},   // both digit patterns could start at 0: the first wins
      {"12-345", 0, Match{0, 3, 1}},  // the first cannot match at 0
      {"x aab 1234", 0, Match{2, 4, 2}}, {"x aab 1234", 4, Match{6, 10, 0}},  // \b does not hold inside "aab"
      {"b", 0, Match{0, 1, 3}},          {"zz", 0, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(set.value().find(c.text, c.from), c.expected) << c.text;
}

TEST(RegexSet, AgreesWithEachPatternSearchedAlone) {
  std::mt19937 rng(424242);
  for (int p = 0; p < 300; ++p) {
    std::vector<std::string> texts;
    const int count = 2 + static_cast<int>(rng() % 3);
    for (int i = 0; i < count; ++i) texts.push_back(random_pattern(rng, 1));
    // The views point into the strings of texts, so texts must not grow or change from here on.
    std::vector<std::string_view> views(texts.begin(), texts.end());
    std::vector<Regex> each;
    for (std::string_view v : views) each.push_back(Regex::compile(v).value());
    auto set = Regex::compile_set(views);
    ASSERT_TRUE(set.ok());
    for (int t = 0; t < 20; ++t) {
      const std::string text = random_text(rng);
      const bool any_whole =
          std::any_of(each.begin(), each.end(), [&](const Regex& r) { return r.matches_whole(text); });
      ASSERT_EQ(set.value().matches_whole(text), any_whole)
          << "patterns " << ::testing::PrintToString(texts) << " text [" << text << "]";
      // The bound includes text.size(), so a search that starts at the very end is compared as
      // well.
      for (std::size_t from = 0; from <= text.size(); from += 1 + rng() % 4) {
        // A step of 1 to 4 bytes can land inside a character. Bytes of the form 10xxxxxx continue
        // one, so those starts are skipped. The size test comes first because there is no
        // character to inspect at the end of the text.
        if (from < text.size() && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) continue;
        ASSERT_EQ(set.value().find(text, from), find_one_by_one(each, text, from))
            << "patterns " << ::testing::PrintToString(texts) << " text [" << text << "] from " << from;
      }
    }
  }
}

TEST(RegexDifferential, BuiltinPatternsAgreeWithBacktracker) {
  std::mt19937 rng(99);
  // The schemes are single units because random letters would hardly ever spell them. Next to "h",
  // "a", "1" and "_" they also give schemes glued to a word character, where the URL pattern must
  // not start.
  static const char* units[] = {"1", "2",       "\u0661",   "-", ".",      " ", "@", "a", "Z",     "|",
                                "h", "http://", "https://", "/", "\u00E9", "_", "%", "+", "\u3000"};
  for (auto p : {kEmailPattern, kPhonePattern, kSsnPattern, kCreditCardPattern, kIpAddressPattern, kUrlPattern}) {
    auto re = Regex::compile(p);
    auto tree = regex::parse_pattern(p);
    ASSERT_TRUE(re.ok() && tree.ok());
    for (int t = 0; t < 3000; ++t) {
      std::string text;
      const int len = static_cast<int>(rng() % 40);
      for (int i = 0; i < len; ++i) text += units[rng() % std::size(units)];
      ASSERT_EQ(re.value().find_all(text), testing::backtrack_find_all(tree.value(), text))
          << "pattern " << p << " text [" << text << "]";
    }
  }
}

}  // namespace
}  // namespace textveil
