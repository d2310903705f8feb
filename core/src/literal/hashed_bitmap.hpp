// A bitmap indexed by the top bits of a multiplicative hash of a 32-bit
// key: the one-load filter in front of the literal searches. About 64 bits
// per key set keeps a chance hit near one in 64; the owner grows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "huge_pages.hpp"

namespace textveil::literal {

// Bitmaps with different odd multipliers hash a key independently.
template <std::uint32_t Multiplier = 0x9E3779B1u>
class HashedBitmap {
 public:
  explicit HashedBitmap(unsigned bits) { resize(bits); }

  unsigned bits() const noexcept { return bits_; }
  std::size_t memory_bytes() const noexcept { return words_.capacity() * sizeof(std::uint64_t); }
  // Clears every bit.
  void resize(unsigned bits) {
    bits_ = bits;
    words_.clear();
    reserve_large(words_, std::size_t{1} << (bits - 6));
    words_.resize(std::size_t{1} << (bits - 6), 0);
  }

  void set(std::uint32_t key) noexcept {
    const std::uint32_t b = index(key);
    words_[b >> 6] |= std::uint64_t{1} << (b & 63);
  }
  bool test(std::uint32_t key) const noexcept {
    const std::uint32_t b = index(key);
    return (words_[b >> 6] >> (b & 63)) & 1;
  }
  // Starts fetching the word of `key`'s bit.
  void prefetch(std::uint32_t key) const noexcept { __builtin_prefetch(&words_[index(key) >> 6]); }

 private:
  std::uint32_t index(std::uint32_t key) const noexcept { return (key * Multiplier) >> (32 - bits_); }

  unsigned bits_ = 0;
  std::vector<std::uint64_t> words_;
};

}  // namespace textveil::literal
