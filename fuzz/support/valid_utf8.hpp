// Fuzz bytes to well-formed UTF-8, written apart from the engine's decoder
// so that a fault there cannot hide in the harness too. Each byte that does
// not start a well-formed sequence becomes U+FFFD, as a JavaScript string
// read by the binding would.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace textveil::fuzz {

// Length of the well-formed sequence at pos (Unicode Table 3-7), or 0.
inline std::size_t well_formed_length(std::string_view s, std::size_t pos) {
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  auto in = [&](std::size_t i, unsigned lo, unsigned hi) { return i < s.size() && at(i) >= lo && at(i) <= hi; };
  const unsigned b = at(pos);
  if (b <= 0x7F) return 1;
  if (b >= 0xC2 && b <= 0xDF) return in(pos + 1, 0x80, 0xBF) ? 2 : 0;
  if (b >= 0xE0 && b <= 0xEF) {
    const unsigned lo = b == 0xE0 ? 0xA0 : 0x80;
    const unsigned hi = b == 0xED ? 0x9F : 0xBF;
    return in(pos + 1, lo, hi) && in(pos + 2, 0x80, 0xBF) ? 3 : 0;
  }
  if (b >= 0xF0 && b <= 0xF4) {
    const unsigned lo = b == 0xF0 ? 0x90 : 0x80;
    const unsigned hi = b == 0xF4 ? 0x8F : 0xBF;
    return in(pos + 1, lo, hi) && in(pos + 2, 0x80, 0xBF) && in(pos + 3, 0x80, 0xBF) ? 4 : 0;
  }
  return 0;
}

inline std::string to_valid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t pos = 0; pos < bytes.size();) {
    const std::size_t n = well_formed_length(bytes, pos);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++pos;
    } else {
      out.append(bytes, pos, n);
      pos += n;
    }
  }
  return out;
}

// In well-formed UTF-8 every byte but a continuation byte starts a character.
inline bool is_character_boundary(std::string_view s, std::size_t pos) {
  return pos == s.size() || (pos < s.size() && (static_cast<unsigned char>(s[pos]) & 0xC0) != 0x80);
}

}  // namespace textveil::fuzz
