// Version-4 UUIDs written as 32 lower-case hex digits without hyphens, the
// shape of the masking placeholders.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace textveil::random {

inline constexpr std::size_t kUuidRandomByteCount = 16;
inline constexpr std::size_t kUuidHexLength = 32;

// Formats the bytes with the version (4) and RFC 9562 variant bits forced, so
// hex digit 13 (1-based) is '4' and digit 17 is one of 8, 9, a, b.
std::string uuid_v4_hex(std::span<const unsigned char, kUuidRandomByteCount> bytes);
// The same appended to `out`, with no string of its own.
void append_uuid_v4_hex(std::string& out, std::span<const unsigned char, kUuidRandomByteCount> bytes);

// Appends count fresh UUIDs back to back (kUuidHexLength chars each) from a
// single draw of the OS generator (random_batch.hpp: from the thread's
// batch when they are few); grows out once.
void append_random_uuid_v4_hex(std::string& out, std::size_t count);

// Fresh UUIDs one after another, drawn a batch at a time: the random
// digits of many placeholders are never all held at once, and a draw
// takes no more than the caller says it may still want.
class UuidHexDraws {
 public:
  // The next UUID's 32 hex digits, valid until the next call; at most
  // `wanted` more will be asked for, this one included.
  std::string_view next(std::size_t wanted);

 private:
  static constexpr std::size_t kBatch = 4096;
  std::string hex_;
  std::size_t used_ = 0;
};

}  // namespace textveil::random
