#include "random/uuid.hpp"

#include <cstring>
#include <stdexcept>

#include "random/random_batch.hpp"

namespace textveil::random {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void write_uuid_v4_hex(char* out, const unsigned char* bytes) noexcept {
  for (std::size_t i = 0; i < kUuidRandomByteCount; ++i) {
    unsigned char byte = bytes[i];
    if (i == 6) byte = static_cast<unsigned char>((byte & 0x0F) | 0x40);
    if (i == 8) byte = static_cast<unsigned char>((byte & 0x3F) | 0x80);
    out[2 * i] = kHexDigits[byte >> 4];
    out[2 * i + 1] = kHexDigits[byte & 0x0F];
  }
}

}  // namespace

std::string uuid_v4_hex(std::span<const unsigned char, kUuidRandomByteCount> bytes) {
  std::string text;
  append_uuid_v4_hex(text, bytes);
  return text;
}

void append_uuid_v4_hex(std::string& out, std::span<const unsigned char, kUuidRandomByteCount> bytes) {
  const std::size_t start = out.size();
  out.resize(start + kUuidHexLength);
  write_uuid_v4_hex(out.data() + start, bytes.data());
}

void append_random_uuid_v4_hex(std::string& out, std::size_t count) {
  const std::size_t start = out.size();
  if (count > (out.max_size() - start) / kUuidHexLength) {
    throw std::length_error("append_random_uuid_v4_hex: too many UUIDs");
  }
  out.resize(start + count * kUuidHexLength);
  char* const text = out.data() + start;

  // The random bytes are drawn into the back half of the new text, so no
  // separate buffer is needed. UUID i's hex ends at 32(i+1), never past where
  // UUID i+1's bytes begin (16count + 16(i+1)); only its own bytes can be
  // overwritten, hence the copy before writing.
  unsigned char* const bytes = reinterpret_cast<unsigned char*>(text + count * kUuidRandomByteCount);
  draw_random_bytes({bytes, count * kUuidRandomByteCount});
  for (std::size_t i = 0; i < count; ++i) {
    unsigned char own[kUuidRandomByteCount];
    std::memcpy(own, bytes + i * kUuidRandomByteCount, kUuidRandomByteCount);
    write_uuid_v4_hex(text + i * kUuidHexLength, own);
  }
}

std::string_view UuidHexDraws::next(std::size_t wanted) {
  if (used_ == hex_.size()) {
    hex_.clear();
    used_ = 0;
    append_random_uuid_v4_hex(hex_, wanted < kBatch ? wanted : kBatch);
  }
  const std::string_view out = std::string_view(hex_).substr(used_, kUuidHexLength);
  used_ += kUuidHexLength;
  return out;
}

}  // namespace textveil::random
