// The tables that tools/generate-unicode-tables.mjs writes into
// tables.generated.cpp; only the unicode layer reads them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "unicode/unicode.hpp"

namespace textveil::unicode::tables {

extern const std::span<const CodePointRange> decimal_digit_ranges;
extern const std::span<const CodePointRange> white_space_ranges;
extern const std::span<const CodePointRange> word_character_ranges;
extern const std::span<const CodePointRange> spaceless_script_letter_ranges;

// A code point whose full case mapping is not itself; the mapping is the
// UTF-8 text at replacement_offset in its table's replacements.
struct CaseMappingEntry {
  char32_t code_point;
  std::uint16_t replacement_offset;
  std::uint8_t replacement_length;
};

struct CaseMappingTable {
  std::span<const CaseMappingEntry> entries;  // ascending code_point
  std::string_view replacements;
};

extern const CaseMappingTable lower_case_mapping;
extern const CaseMappingTable upper_case_mapping;

// A code point whose simple case folding is not itself.
struct CaseFoldingEntry {
  char32_t code_point;
  char32_t folded;
};

extern const std::span<const CaseFoldingEntry> simple_case_folding;  // ascending code_point

}  // namespace textveil::unicode::tables
