/*
 * Measures and converts text between UTF-8 and UTF-16, taking eight bytes at a time where it can.
 * utf16_length relies on well-formed input, while utf8_to_utf16 checks each sequence and stops at
 * the first bad one. utf16_to_wtf8 goes the other way and takes unpaired surrogates too.
 */
#include "utf16.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

namespace textveil::binding {

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Copies because `p` may be unaligned; eight bytes must be readable. Byte order does not matter to
// the callers, which test each byte by itself.
std::uint64_t load8(const unsigned char* p) noexcept {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

bool continuation(unsigned char b) noexcept { return (b & 0xC0) == 0x80; }

}  // namespace

// Eight bytes at a time: a unit per byte that does not continue a
// character, and one more per four-byte lead (a surrogate pair).
std::uint32_t utf16_length(std::string_view utf8) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* const end = p + utf8.size();
  std::uint32_t units = 0;
  for (; end - p >= 8; p += 8) {
    const std::uint64_t w = load8(p);
    if ((w & kHighBits) == 0) {
      units += 8;
      continue;
    }
    // A continuation byte is 10xxxxxx: bit 7 set and bit 6, shifted up beside it, clear.
    const std::uint64_t continuations = w & ~(w << 1) & kHighBits;
    // Bits 7 to 4 all set mark a lead of F0 or above. An emoji of four bytes with four ASCII
    // letters gives 8 - 3 + 1 = 6 units.
    const std::uint64_t four_byte_leads = w & (w << 1) & (w << 2) & (w << 3) & kHighBits;
    units += 8 - static_cast<std::uint32_t>(std::popcount(continuations)) +
             static_cast<std::uint32_t>(std::popcount(four_byte_leads));
  }
  for (; p < end; ++p) {
    if (!continuation(*p)) ++units;
    if (*p >= 0xF0) ++units;
  }
  return units;
}

bool is_ascii(std::string_view text) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = p + text.size();
  // Gathers the bits of all bytes and tests them once at the end, with no early exit.
  std::uint64_t any = 0;
  for (; end - p >= 32; p += 32) any |= load8(p) | load8(p + 8) | load8(p + 16) | load8(p + 24);
  for (; end - p >= 8; p += 8) any |= load8(p);
  for (; p < end; ++p) any |= *p;
  return (any & kHighBits) == 0;
}

bool utf8_to_utf16(std::string_view utf8, std::u16string& out) {
  out.resize(utf8.size());  // never more units than bytes
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* const end = p + utf8.size();
  char16_t* o = out.data();
  while (p < end) {
    if (end - p >= 8 && (load8(p) & kHighBits) == 0) {
      for (int k = 0; k < 8; ++k) o[k] = p[k];
      p += 8;
      o += 8;
      continue;
    }
    // Characters one by one until the next ASCII byte: in other scripts
    // an 8-byte ASCII check would fail at every character.
    do {
      const unsigned c = *p;
      if (c < 0x80) {
        *o++ = static_cast<char16_t>(c);
        p += 1;
        break;
      }
      if (c >= 0xE0 && c < 0xF0) {
        if (end - p < 3 || !continuation(p[1]) || !continuation(p[2])) return false;
        const unsigned cp = ((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        // Refuses overlong forms and surrogates: E0 80 80 would decode to 0.
        if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        *o++ = static_cast<char16_t>(cp);
        p += 3;
      } else if (c >= 0xC2 && c < 0xE0) {
        // Starts at C2, since C0 and C1 could only encode values below 0x80.
        if (end - p < 2 || !continuation(p[1])) return false;
        *o++ = static_cast<char16_t>(((c & 0x1F) << 6) | (p[1] & 0x3F));
        p += 2;
      } else if (c >= 0xF0 && c < 0xF5) {
        if (end - p < 4 || !continuation(p[1]) || !continuation(p[2]) || !continuation(p[3])) return false;
        const unsigned cp = ((c & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
        // U+1F600 passes and becomes D83D DE00 below.
        if (cp < 0x10000 || cp > 0x10FFFF) return false;
        *o++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        *o++ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        p += 4;
      } else {
        return false;
      }
    } while (p < end);
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
  return true;
}

std::string utf16_to_wtf8(std::u16string_view units) {
  std::string out;
  // Three bytes per unit is the most needed: a surrogate pair takes four for its two units.
  out.reserve(units.size() * 3);
  for (std::size_t i = 0; i < units.size(); ++i) {
    std::uint32_t cp = units[i];
    // A surrogate without its partner fails this test and takes the three-byte branch: a lone D800
    // becomes ED A0 80.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

}  // namespace textveil::binding
