// Decoding and encoding UTF-8, one character at a time. Invalid input never
// fails: each byte that does not start a well-formed sequence is one unit of
// its own, decoded as U+FFFD, so forward and backward walks agree on where
// every unit begins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace textveil::unicode {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

struct DecodedChar {
  char32_t code_point;
  std::uint32_t length;  // bytes, 1 to 4
};

// The unit that begins at pos; pos < text.size().
DecodedChar decode_utf8(std::string_view text, std::size_t pos) noexcept;

// The unit that ends at pos; pos > 0 and pos on a unit boundary.
DecodedChar decode_utf8_before(std::string_view text, std::size_t pos) noexcept;

void append_utf8(std::string& out, char32_t code_point);

// Byte length of the unit at pos (1 for an invalid byte).
inline std::uint32_t utf8_unit_length(std::string_view text, std::size_t pos) noexcept {
  return decode_utf8(text, pos).length;
}

}  // namespace textveil::unicode
