// Property membership by binary search over the generated ranges. ASCII, the
// bulk of most input, is answered without touching the tables.
#include <algorithm>

#include "unicode/tables.hpp"
#include "unicode/unicode.hpp"

namespace textveil::unicode {

namespace {

bool in_ranges(std::span<const CodePointRange> ranges, char32_t cp) noexcept {
  // The first range that does not end before cp is the only one that can hold it.
  const auto it = std::lower_bound(ranges.begin(), ranges.end(), cp,
                                   [](const CodePointRange& r, char32_t c) { return r.last < c; });
  return it != ranges.end() && it->first <= cp;
}

constexpr bool is_ascii(char32_t cp) noexcept { return cp < 0x80; }

constexpr bool is_ascii_digit(char32_t cp) noexcept { return cp >= U'0' && cp <= U'9'; }

constexpr bool is_ascii_letter(char32_t cp) noexcept {
  return (cp >= U'a' && cp <= U'z') || (cp >= U'A' && cp <= U'Z');
}

}  // namespace

std::span<const CodePointRange> decimal_digit_ranges() noexcept { return tables::decimal_digit_ranges; }

std::span<const CodePointRange> white_space_ranges() noexcept { return tables::white_space_ranges; }

std::span<const CodePointRange> word_character_ranges() noexcept { return tables::word_character_ranges; }

std::span<const CodePointRange> spaceless_script_letter_ranges() noexcept {
  return tables::spaceless_script_letter_ranges;
}

bool is_decimal_digit(char32_t cp) noexcept {
  if (is_ascii(cp)) return is_ascii_digit(cp);
  return in_ranges(tables::decimal_digit_ranges, cp);
}

bool is_white_space(char32_t cp) noexcept {
  if (is_ascii(cp)) return cp == U' ' || (cp >= U'\t' && cp <= U'\r');
  return in_ranges(tables::white_space_ranges, cp);
}

bool is_word_character(char32_t cp) noexcept {
  if (is_ascii(cp)) return is_ascii_letter(cp) || is_ascii_digit(cp) || cp == U'_';
  return in_ranges(tables::word_character_ranges, cp);
}

bool is_spaceless_script_letter(char32_t cp) noexcept {
  // Latin, Greek, Cyrillic and the rest below Thai answer without a search.
  return cp >= tables::spaceless_script_letter_ranges.front().first &&
         in_ranges(tables::spaceless_script_letter_ranges, cp);
}

}  // namespace textveil::unicode
