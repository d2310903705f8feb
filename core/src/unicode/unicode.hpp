// Unicode 16.0 character properties, full case mappings and simple case
// folding, from generated tables.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace textveil::unicode {

struct CodePointRange {
  char32_t first;
  char32_t last;  // inclusive
};

// Sorted, disjoint, non-adjacent ranges.
std::span<const CodePointRange> decimal_digit_ranges() noexcept;  // General_Category=Nd
std::span<const CodePointRange> white_space_ranges() noexcept;    // White_Space
// Alphabetic, every mark (M), Nd, Pc, U+200C and U+200D.
std::span<const CodePointRange> word_character_ranges() noexcept;
// The letters and marks (Alphabetic or M) of Script=Han, Hiragana,
// Katakana, Hangul and Thai: word characters of scripts written without
// spaces, so one of them beside a Latin letter may still end a word.
std::span<const CodePointRange> spaceless_script_letter_ranges() noexcept;

bool is_decimal_digit(char32_t cp) noexcept;
bool is_white_space(char32_t cp) noexcept;
bool is_word_character(char32_t cp) noexcept;
bool is_spaceless_script_letter(char32_t cp) noexcept;

// Full default (locale-independent) mappings: SpecialCasing's unconditional
// entries over the simple mappings. Invalid UTF-8 bytes pass through unchanged.
std::string to_lower_full(std::string_view utf8);
std::string to_upper_full(std::string_view utf8);

// Simple case folding (CaseFolding.txt, status C and S): one code point to
// one, so a text folds without changing its character count. Full foldings
// (ß to "ss") are not applied: ß folds to itself, and U+0130 (İ), which has
// only a full and a Turkic folding, does too.
char32_t simple_case_fold(char32_t cp) noexcept;

}  // namespace textveil::unicode
