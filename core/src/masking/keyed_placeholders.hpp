// Placeholders derived from the value with the caller's key, so every
// process holding the key gives a value the same one.
//
// The 32 hex digits are the first 16 bytes of keyed BLAKE2b
// (crypto_generichash_blake2b, key: the 32-byte key, output: 16 bytes,
// salt: none, personalization: the 16 bytes "textveil-ph-v1\0\0") of
//   counter (4 bytes, little-endian) || label length (4 bytes,
//   little-endian) || label || value
// with byte 6 set to (b & 0x0f) | 0x40 and byte 8 to (b & 0x3f) | 0x80,
// written as lower-case hex (random::uuid_v4_hex). The label is as the
// placeholder has it (upper-cased); the counter starts at 0 and goes up
// only to step past a placeholder that is refused.
#pragma once

#include <sodium.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "textveil/placeholder_style.hpp"

namespace textveil::masking {

class KeyedPlaceholders {
 public:
  // Null only when libsodium cannot start (no usable entropy source).
  static std::shared_ptr<const KeyedPlaceholders> make(std::span<const unsigned char, kPlaceholderKeyBytes> key);
  explicit KeyedPlaceholders(std::span<const unsigned char, kPlaceholderKeyBytes> key) noexcept;
  ~KeyedPlaceholders();
  KeyedPlaceholders(const KeyedPlaceholders&) = delete;
  KeyedPlaceholders& operator=(const KeyedPlaceholders&) = delete;

  // Appends the 32 hex digits for (counter, label, value).
  void append_hex(std::string& out, std::string_view label, std::string_view value, std::uint32_t counter) const;

 private:
  // Keyed and personalized once; each derivation starts from a copy.
  crypto_generichash_blake2b_state keyed_;
};

// Where derived placeholders could already stand in a call's texts: every
// '_' followed by 32 lower-case hex digits. A candidate whose digits are
// among them is then looked for as exact bytes.
class HexTailsInTexts {
 public:
  explicit HexTailsInTexts(std::vector<std::string_view> texts);
  bool occurs(std::string_view placeholder) const;

 private:
  std::vector<std::string_view> texts_;
  std::unordered_set<std::string_view> tails_;  // views into texts_
};

// The placeholder LABEL_HEX with the lowest counter from `counter` on
// that occurs in none of the texts; `counter` is left at the one used.
std::string derive_placeholder(const KeyedPlaceholders& keyed, const HexTailsInTexts& texts, std::string_view label,
                               std::string_view value, std::uint32_t& counter);

}  // namespace textveil::masking
