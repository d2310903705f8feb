#include "restoring/json_string_body.hpp"

#include <array>
#include <cstdint>
#include <cstring>

namespace textveil::restoring {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

unsigned byte_at(std::string_view s, std::size_t i) noexcept { return static_cast<unsigned char>(s[i]); }

// A surrogate code point's three bytes begin at `i`: ED, A0 to BF, a
// continuation byte.
bool surrogate_at(std::string_view s, std::size_t i) noexcept {
  return i + 2 < s.size() && byte_at(s, i) == 0xED && (byte_at(s, i + 1) & 0xE0) == 0xA0 &&
         (byte_at(s, i + 2) & 0xC0) == 0x80;
}

// The two-character escapes; none for the other control characters.
std::string_view short_escape(unsigned b) noexcept {
  switch (b) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\b': return "\\b";
    case '\f': return "\\f";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: return {};
  }
}

// Every byte that is not written as it is may begin one of these.
bool may_be_escaped(unsigned b) noexcept { return b < 0x20 || b == '"' || b == '\\' || b == 0xED; }

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Whether any byte of `w` is zero, or below `n` (at most 0x80): exact as a
// whole, whatever the borrows between bytes do to single ones.
constexpr std::uint64_t any_zero(std::uint64_t w) noexcept { return (w - kOnes) & ~w & kHighBits; }
constexpr std::uint64_t any_below(std::uint64_t w, std::uint64_t n) noexcept {
  return (w - kOnes * n) & ~w & kHighBits;
}

// Where the first byte at or after `i` that may be escaped is, or the end:
// values are mostly plain, and are passed over eight bytes at a time.
std::size_t next_maybe_escaped(std::string_view s, std::size_t i) noexcept {
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + i, sizeof w);
    if ((any_below(w, 0x20) | any_zero(w ^ (kOnes * '"')) | any_zero(w ^ (kOnes * '\\')) |
         any_zero(w ^ (kOnes * 0xED))) != 0) {
      break;
    }
  }
  while (i < s.size() && !may_be_escaped(byte_at(s, i))) ++i;
  return i;
}

}  // namespace

void append_json_string_body(std::string& out, std::string_view value) {
  std::size_t copied = 0;
  for (std::size_t i = next_maybe_escaped(value, 0); i < value.size(); i = next_maybe_escaped(value, i + 1)) {
    const unsigned b = byte_at(value, i);
    unsigned code = b;
    std::size_t length = 1;
    if (b == 0xED) {
      if (!surrogate_at(value, i)) continue;
      code = 0xD000 | ((byte_at(value, i + 1) & 0x3F) << 6) | (byte_at(value, i + 2) & 0x3F);
      length = 3;
    }
    out.append(value, copied, i - copied);
    if (const std::string_view brief = short_escape(code); !brief.empty()) {
      out += brief;
    } else {
      const std::array<char, 6> unicode = {'\\',
                                           'u',
                                           kHexDigits[(code >> 12) & 0xF],
                                           kHexDigits[(code >> 8) & 0xF],
                                           kHexDigits[(code >> 4) & 0xF],
                                           kHexDigits[code & 0xF]};
      out.append(unicode.data(), unicode.size());
    }
    i += length - 1;
    copied = i + 1;
  }
  out.append(value, copied);
}

std::size_t json_string_body_size(std::string_view value) noexcept {
  std::size_t size = value.size();
  for (std::size_t i = next_maybe_escaped(value, 0); i < value.size(); i = next_maybe_escaped(value, i + 1)) {
    const unsigned b = byte_at(value, i);
    if (b == 0xED) {
      if (!surrogate_at(value, i)) continue;
      size += 3;  // three bytes become six
      i += 2;
    } else {
      size += short_escape(b).empty() ? 5 : 1;
    }
  }
  return size;
}

}  // namespace textveil::restoring
