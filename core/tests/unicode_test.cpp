/*
 * Checks code point classification, full case mapping and simple case folding in two ways.
 * Hand-picked cases pin single answers at the edges of the Unicode rules, and loops over the low
 * code points compare the functions with a plain linear search of the data tables, so a fast path
 * and its table cannot drift apart unnoticed. Further loops walk the range tables themselves for
 * order, gaps and the relations between the properties. The tests share only constant case lists
 * and two small lookup helpers, so they can run in any order.
 */
#include "unicode/unicode.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "unicode/tables.hpp"

namespace textveil::unicode {
namespace {

// One code point with its expected answer for three separate predicates. The flags are not
// exclusive: a decimal digit is also a word character, so '0' expects true, false, true.
struct PropertyCase {
  char32_t code_point;
  bool decimal_digit;
  bool white_space;
  bool word_character;
  const char* what;
};

// Rows sit where neighbouring categories are easy to confuse: U+0660 is a digit, while U+00B2 is
// neither a digit nor a word character. The last row, U+110000, lies one past the highest code
// point and demands a plain false from all three predicates, so they have to accept values outside
// Unicode.
constexpr PropertyCase kPropertyCases[] = {
    {U'0', true, false, true, "ASCII digit zero"},
    {U'9', true, false, true, "ASCII digit nine"},
    {U'q', false, false, true, "ASCII letter"},
    {U'Z', false, false, true, "ASCII capital"},
    {U'_', false, false, true, "low line, Pc"},
    {U'-', false, false, false, "hyphen-minus"},
    {U' ', false, true, false, "space"},
    {U'\t', false, true, false, "tab"},
    {0x0B, false, true, false, "vertical tab"},
    {0x1F, false, false, false, "unit separator is not White_Space"},
    {0x85, false, true, false, "next line"},
    {0xA0, false, true, false, "no-break space"},
    {0x1680, false, true, false, "ogham space mark"},
    {0x180E, false, false, false, "Mongolian vowel separator left White_Space in 6.3"},
    {0x200B, false, false, false, "zero width space is a format character"},
    {0x200C, false, false, true, "zero width non-joiner"},
    {0x200D, false, false, true, "zero width joiner"},
    {0x2028, false, true, false, "line separator"},
    {0x3000, false, true, false, "ideographic space"},
    {0xFEFF, false, false, false, "byte order mark"},
    {0xE9, false, false, true, "e with acute"},
    {0x0301, false, false, true, "combining acute, Mn"},
    {0x0903, false, false, true, "Devanagari visarga, Mc"},
    {0x20DD, false, false, true, "combining enclosing circle, Me"},
    {0x2040, false, false, true, "character tie, Pc"},
    {0xFF3F, false, false, true, "fullwidth low line, Pc"},
    {0xB2, false, false, false, "superscript two is No, not Nd"},
    {0x2160, false, false, true, "Roman numeral one is Nl and Alphabetic"},
    {0x0660, true, false, true, "Arabic-Indic digit zero"},
    {0x06F9, true, false, true, "extended Arabic-Indic digit nine"},
    {0xFF10, true, false, true, "fullwidth digit zero"},
    {0x1D7CE, true, false, true, "mathematical bold digit zero"},
    {0x10D40, true, false, true, "Garay digit zero, new in 16.0"},
    {0x10D50, false, false, true, "Garay capital letter a, new in 16.0"},
    {0x11380, false, false, true, "Tulu-Tigalari letter a, new in 16.0"},
    {0x16D70, true, false, true, "Kirat Rai digit zero, new in 16.0"},
    {0x1CCF0, true, false, true, "outlined digit zero, new in 16.0"},
    {0x0378, false, false, false, "unassigned"},
    {0x1F600, false, false, false, "emoji"},
    {0x10FFFF, false, false, false, "last code point"},
    {0x110000, false, false, false, "beyond Unicode"},
};

TEST(UnicodeProperties, ClassifiesCodePoints) {
  for (const PropertyCase& c : kPropertyCases) {
    // The expectations below sit on the same source lines for all rows, so without this label a
    // failure would not tell which row broke.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(is_decimal_digit(c.code_point), c.decimal_digit);
    EXPECT_EQ(is_white_space(c.code_point), c.white_space);
    EXPECT_EQ(is_word_character(c.code_point), c.word_character);
  }
}

// Linear search with both ends of a range included: for 0x30 to 0x39, 0x39 is listed and 0x3A is
// not. It does not rely on the ranges being sorted, so it can serve as the independent answer in
// the comparisons below. An empty table yields false.
bool listed(std::span<const CodePointRange> ranges, char32_t cp) {
  return std::any_of(ranges.begin(), ranges.end(),
                     [cp](const CodePointRange& r) { return r.first <= cp && cp <= r.last; });
}

struct SpacelessCase {
  char32_t code_point;
  bool spaceless;
  const char* what;
};

// Script alone does not decide the answer: Thai U+0E01 is true, but the Thai digit U+0E51 and the
// punctuation mark U+0E4F are false. In the other direction, U+30FC counts although its script is
// Common.
constexpr SpacelessCase kSpacelessCases[] = {
    {0x3042, true, "Hiragana a"},
    {0x3070, true, "Hiragana ba, precomposed"},
    {0x30AB, true, "Katakana ka"},
    {0xFF76, true, "halfwidth Katakana ka"},
    {0x4E2D, true, "Han ideograph"},
    {0x3005, true, "ideographic iteration mark, Han and Lm"},
    {0x3007, true, "ideographic number zero, Han and Nl"},
    {0x20000, true, "Han ideograph outside the BMP"},
    {0xD55C, true, "Hangul syllable"},
    {0x1100, true, "Hangul choseong jamo"},
    {0x3131, true, "Hangul compatibility jamo"},
    {0x302E, true, "Hangul single dot tone mark, Mc"},
    {0x0E01, true, "Thai ko kai"},
    {0x0E31, true, "Thai mai han-akat, Mn"},
    {0x0E51, false, "Thai digit one stays a digit"},
    {0x0E4F, false, "Thai fongman, Po"},
    {0x0E3F, false, "Thai baht sign is Common"},
    {0x30FC, true, "prolonged sound mark: Common, but its extensions are kana"},
    {0x3099, true, "combining voiced sound mark: Inherited, extended to kana"},
    {0xFF70, true, "halfwidth prolonged sound mark"},
    {0x3001, false, "ideographic comma"},
    {0x2E80, false, "CJK radical, So"},
    {0x0E81, false, "Lao ko, a script not listed"},
    {0x1780, false, "Khmer ka, a script not listed"},
    {U'a', false, "ASCII letter"},
    {0xE9, false, "e with acute"},
    {0x0436, false, "Cyrillic zhe"},
    {0xFF10, false, "fullwidth digit zero"},
};

TEST(UnicodeProperties, ClassifiesSpacelessScriptLetters) {
  for (const SpacelessCase& c : kSpacelessCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(is_spaceless_script_letter(c.code_point), c.spaceless);
  }
}

// Visits each code point of the table rather than samples. ASSERT ends the test at the first
// mismatch, since one wrong range could otherwise report thousands of failures.
TEST(UnicodeProperties, SpacelessScriptLettersAreWordCharactersAndNotDigits) {
  for (const CodePointRange& r : spaceless_script_letter_ranges()) {
    for (char32_t cp = r.first; cp <= r.last; ++cp) {
      // The cast makes the trace show the code point as a decimal number: U+0E01 appears as 3585.
      SCOPED_TRACE(static_cast<unsigned>(cp));
      ASSERT_TRUE(is_word_character(cp));
      ASSERT_FALSE(is_decimal_digit(cp));
      ASSERT_TRUE(is_spaceless_script_letter(cp));
    }
  }
}

// The tables have to hold the ASCII entries too, even if the functions answer that range without a
// lookup: were '0' absent from the digit ranges, the first comparison would fail.
TEST(UnicodeProperties, AsciiShortcutAgreesWithTables) {
  for (char32_t cp = 0; cp < 0x80; ++cp) {
    SCOPED_TRACE(static_cast<unsigned>(cp));
    EXPECT_EQ(is_decimal_digit(cp), listed(decimal_digit_ranges(), cp));
    EXPECT_EQ(is_white_space(cp), listed(white_space_ranges(), cp));
    EXPECT_EQ(is_word_character(cp), listed(word_character_ranges(), cp));
  }
}

// The shortcut answers every code point below the table's first range.
TEST(UnicodeProperties, SpacelessShortcutAgreesWithTable) {
  // The bound lies beyond the Thai letters, which begin at U+0E01, so the loop covers both the
  // code points below the first range and the first ones that need the table.
  for (char32_t cp = 0; cp < 0x1000; ++cp) {
    SCOPED_TRACE(static_cast<unsigned>(cp));
    EXPECT_EQ(is_spaceless_script_letter(cp), listed(spaceless_script_letter_ranges(), cp));
  }
}

TEST(UnicodeProperties, RangesAreSortedDisjointAndNonAdjacent) {
  const std::span<const CodePointRange> tables[] = {decimal_digit_ranges(), white_space_ranges(),
                                                    word_character_ranges(), spaceless_script_letter_ranges()};
  for (const auto ranges : tables) {
    // The loops over ranges in the other tests would pass on an empty table without checking
    // anything, so emptiness has to fail here.
    ASSERT_FALSE(ranges.empty());
    for (std::size_t i = 0; i < ranges.size(); ++i) {
      SCOPED_TRACE(static_cast<unsigned>(ranges[i].first));
      EXPECT_LE(ranges[i].first, ranges[i].last);
      // Within this bound the last + 1 below cannot wrap around, nor can a loop running up to and
      // including last.
      EXPECT_LE(ranges[i].last, char32_t{0x10FFFF});
      if (i > 0) {
        // Strictly greater than last + 1, so touching ranges must be merged: after 0x30 to 0x39, a
        // range starting at 0x3A fails and one starting at 0x3B passes.
        EXPECT_GT(ranges[i].first, ranges[i - 1].last + 1);
      }
    }
  }
}

TEST(UnicodeProperties, EveryDecimalDigitIsAWordCharacter) {
  for (const CodePointRange& r : decimal_digit_ranges()) {
    for (char32_t cp = r.first; cp <= r.last; ++cp) {
      SCOPED_TRACE(static_cast<unsigned>(cp));
      EXPECT_TRUE(is_word_character(cp));
    }
  }
}

// Both results are mapped from the input, not from each other: U+01C5 gives U+01C6 in lower case
// and U+01C4 in upper case. The views may hold ill-formed UTF-8.
struct CaseMappingCase {
  std::string_view input;
  std::string_view lower;
  std::string_view upper;
  const char* what;
};

using namespace std::string_view_literals;

// Ill-formed bytes must come through unchanged while the letters around them are still mapped.
// Some literals are split because a hex escape swallows all hex digits after it: \xFF directly
// followed by b would read as one oversized escape. The embedded NUL row needs the sv suffix,
// since a view built from a plain literal would end at the NUL and be empty.
const CaseMappingCase kCaseMappingCases[] = {
    {"", "", "", "empty"},
    {"Hello, World 123!", "hello, world 123!", "HELLO, WORLD 123!", "ASCII"},
    {"\u00DF", "\u00DF", "SS", "sharp s expands"},
    {"Straße", "straße", "STRASSE", "sharp s inside a word"},
    {"\u0130", "i\u0307", "\u0130", "capital I with dot above keeps its dot as a mark"},
    {"\u0130stanbul", "i\u0307stanbul", "\u0130STANBUL", "dotted capital I before ASCII"},
    {"Ωμέγα", "ωμέγα", "ΩΜΈΓΑ", "Greek with tonos"},
    {"ΟΔΟΣ", "οδοσ", "ΟΔΟΣ", "no final-sigma context rule"},
    {"\u0390", "\u0390", "\u0399\u0308\u0301", "iota with dialytika and tonos expands to three"},
    {"\u1F80", "\u1F80", "\u1F08\u0399", "special upper-case wins over the simple one"},
    {"Москва", "москва", "МОСКВА", "Cyrillic"},
    {"\uFB00", "\uFB00", "FF", "ligature ff"},
    {"\u0149", "\u0149", "\u02BCN", "n preceded by apostrophe"},
    {"\u01C5", "\u01C6", "\u01C4", "title-case digraph dz with caron"},
    {"\u212A", "k", "\u212A", "Kelvin sign lowers to ASCII"},
    {"\U00010D50\U00010D70", "\U00010D70\U00010D70", "\U00010D50\U00010D50", "Garay letters, new in 16.0"},
    {"中文 €", "中文 €", "中文 €", "no case"},
    {"\uFFFD", "\uFFFD", "\uFFFD", "a real replacement character"},
    {"a\xFF"
     "b\xE2\x82",
     "a\xFF"
     "b\xE2\x82",
     "A\xFF"
     "B\xE2\x82",
     "stray byte and truncated sequence"},
    {"\xC3"
     "A",
     "\xC3"
     "a",
     "\xC3"
     "A",
     "lead byte before ASCII"},
    {"\x80\u00DF", "\x80\u00DF", "\x80SS", "continuation byte before an expansion"},
    {"x\xED\xA0\x80y", "x\xED\xA0\x80y", "X\xED\xA0\x80Y", "encoded surrogate"},
    {"\0A"sv, "\0a"sv, "\0A"sv, "embedded NUL"},
};

TEST(UnicodeCaseMapping, MapsFullCase) {
  for (const CaseMappingCase& c : kCaseMappingCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(to_lower_full(c.input), c.lower);
    EXPECT_EQ(to_upper_full(c.input), c.upper);
  }
}

// Looks up the mapping by linear search, independent of the entry order. Only valid for cp below
// 0x80, because a code point without an entry is returned as a single byte.
std::string table_mapping(const tables::CaseMappingTable& table, char32_t cp) {
  for (const tables::CaseMappingEntry& e : table.entries) {
    if (e.code_point == cp) {
      // All replacements lie in one shared string, and an entry names its slice by offset and
      // length. The copy lets the result have the same type as the fallback.
      return std::string(table.replacements.substr(e.replacement_offset, e.replacement_length));
    }
  }
  return std::string(1, static_cast<char>(cp));
}

TEST(UnicodeCaseMapping, AsciiShortcutAgreesWithTables) {
  for (char32_t cp = 0; cp < 0x80; ++cp) {
    SCOPED_TRACE(static_cast<unsigned>(cp));
    // Built with an explicit length, so code point 0 gives a one-byte string holding NUL rather
    // than an empty one.
    const std::string one(1, static_cast<char>(cp));
    EXPECT_EQ(to_lower_full(one), table_mapping(tables::lower_case_mapping, cp));
    EXPECT_EQ(to_upper_full(one), table_mapping(tables::upper_case_mapping, cp));
  }
}

// Simple folding maps one code point to exactly one, so a single char32_t holds the expected
// result, unlike the strings of the case mapping.
struct FoldingCase {
  char32_t code_point;
  char32_t folded;
  const char* what;
};

// Equal values in a row mean that the code point has no simple folding. Folded does not mean lower
// case: Cherokee U+13F8 goes to the capital U+13F0. Capital sigma U+03A3 and final sigma U+03C2
// both give U+03C3, which is what makes them compare equal.
constexpr FoldingCase kFoldingCases[] = {
    {U'A', U'a', "ASCII capital"},
    {U'a', U'a', "ASCII small folds to itself"},
    {U'@', U'@', "ASCII symbol"},
    {0x212A, U'k', "Kelvin sign folds to ASCII k, three bytes to one"},
    {0x017F, U's', "long s folds to ASCII s"},
    {0x03A3, 0x03C3, "capital sigma"},
    {0x03C2, 0x03C3, "final sigma folds like medial sigma"},
    {0x00DF, 0x00DF, "sharp s: only a full folding (ss), none simple"},
    {0x1E9E, 0x00DF, "capital sharp s folds to sharp s (status S)"},
    {0x0130, 0x0130, "I with dot above: only full and Turkic foldings"},
    {0x0131, 0x0131, "dotless i has no folding"},
    {U'I', U'i', "ASCII I folds to dotted i, not Turkic dotless"},
    {0x1F88, 0x1F80, "iota-subscript capital, status S over its full F"},
    {0x0345, 0x03B9, "combining ypogegrammeni folds to iota"},
    {0x13F8, 0x13F0, "Cherokee small letter folds to its capital"},
    {0x10D50, 0x10D70, "Garay capital, new in 16.0"},
    {0x4E2D, 0x4E2D, "no case"},
    {0x10FFFF, 0x10FFFF, "last code point"},
};

TEST(UnicodeCaseFolding, FoldsSimply) {
  for (const FoldingCase& c : kFoldingCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(simple_case_fold(c.code_point), c.folded);
  }
}

TEST(UnicodeCaseFolding, AsciiShortcutAgreesWithTable) {
  for (char32_t cp = 0; cp < 0x80; ++cp) {
    SCOPED_TRACE(static_cast<unsigned>(cp));
    const auto it = std::find_if(tables::simple_case_folding.begin(), tables::simple_case_folding.end(),
                                 [cp](const tables::CaseFoldingEntry& e) { return e.code_point == cp; });
    // The table lists only code points that change, so a missing entry stands for the code point
    // itself: '@' must stay '@', while 'A' must find an entry giving 'a'.
    EXPECT_EQ(simple_case_fold(cp), it == tables::simple_case_folding.end() ? cp : it->folded);
  }
}

}  // namespace
}  // namespace textveil::unicode
