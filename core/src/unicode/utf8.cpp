/*
 * Works from the lead byte alone: it fixes how long a sequence must be, and decoding checks that
 * the rest is there and well formed before it joins the payload bits. Walking backward looks for a
 * candidate lead byte and hands it to the forward decoder, so one set of rules decides both
 * directions. Encoding is the inverse and takes the code point as given, so the result is well
 * formed only for Unicode scalar values.
 */
#include "unicode/utf8.hpp"

namespace textveil::unicode {

namespace {

inline bool is_continuation(unsigned char b) noexcept { return (b & 0xC0) == 0x80; }

}  // namespace

DecodedChar decode_utf8(std::string_view text, std::size_t pos) noexcept {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const unsigned char b0 = s[pos];
  if (b0 < 0x80) return {b0, 1};
  const DecodedChar invalid{kReplacementCharacter, 1};
  // 0x80 to 0xBF are continuation bytes, and 0xC0 or 0xC1 could only begin an overlong form of
  // ASCII.
  if (b0 < 0xC2) return invalid;
  if (b0 < 0xE0) {
    if (pos + 1 >= n || !is_continuation(s[pos + 1])) return invalid;
    // For example C3 A9 gives (0x03 << 6) | 0x29 = U+00E9.
    return {static_cast<char32_t>(((b0 & 0x1F) << 6) | (s[pos + 1] & 0x3F)), 2};
  }
  if (b0 < 0xF0) {
    // The length is tested before the later bytes are read; a sequence cut off by the end of the
    // text counts as single invalid bytes.
    if (pos + 2 >= n) return invalid;
    const unsigned char b1 = s[pos + 1], b2 = s[pos + 2];
    if (!is_continuation(b1) || !is_continuation(b2)) return invalid;
    if (b0 == 0xE0 && b1 < 0xA0) return invalid;   // overlong
    if (b0 == 0xED && b1 >= 0xA0) return invalid;  // surrogate
    return {static_cast<char32_t>(((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F)), 3};
  }
  if (b0 < 0xF5) {
    if (pos + 3 >= n) return invalid;
    const unsigned char b1 = s[pos + 1], b2 = s[pos + 2], b3 = s[pos + 3];
    if (!is_continuation(b1) || !is_continuation(b2) || !is_continuation(b3)) return invalid;
    if (b0 == 0xF0 && b1 < 0x90) return invalid;   // overlong
    if (b0 == 0xF4 && b1 >= 0x90) return invalid;  // above U+10FFFF
    return {static_cast<char32_t>(((b0 & 0x07) << 18) | ((b1 & 0x3F) << 12) | ((b2 & 0x3F) << 6) | (b3 & 0x3F)), 4};
  }
  return invalid;
}

DecodedChar decode_utf8_before(std::string_view text, std::size_t pos) noexcept {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  // A well-formed unit ending at pos starts with a lead byte at most four
  // bytes back, and only continuation bytes lie between; a lead byte can
  // never sit inside another unit, so the first one found decides.
  const std::size_t limit = pos >= 4 ? pos - 4 : 0;
  // The test comes before the decrement, so j runs from pos - 1 down to limit and does not wrap
  // when limit is 0.
  for (std::size_t j = pos; j-- > limit;) {
    if (!is_continuation(s[j])) {
      const DecodedChar c = decode_utf8(text, j);
      // The unit must end exactly at pos: in C3 A9 80 with pos 3, the lead byte's unit is two
      // bytes, not three, so the last byte stands alone.
      if (c.length == pos - j) return c;
      break;
    }
  }
  const unsigned char last = s[pos - 1];
  return {last < 0x80 ? static_cast<char32_t>(last) : kReplacementCharacter, 1};
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace textveil::unicode
