// A set of 32-bit keys that may report false positives, in two bitmaps
// (hashed_bitmap.hpp): the first grows to about 64 bits a key but no
// further than kFirstMaxBits, so it stays in the core's own cache however
// many keys come, and answers alone while it is that sparse; past that
// size a second, larger bitmap with a hash of its own is asked about the
// keys the first lets through. The first then turns away a share of the
// positions it is asked about from cache, and the second, which would be a
// miss at every position, is read only for the rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "literal/hashed_bitmap.hpp"

namespace textveil::literal {

class CappedFilter {
 public:
  static constexpr unsigned kMinBits = 10;
  static constexpr unsigned kFirstMaxBits = 24;  // 512 KiB
  static constexpr unsigned kMaxBits = 27;       // 16 MiB, the second

  // Bits for about 64 a key, at least `now`, at most `most`.
  static unsigned bits_for(std::size_t keys, unsigned now, unsigned most) noexcept {
    unsigned bits = now;
    while (bits < most && keys * 64 > (std::size_t{1} << bits)) ++bits;
    return bits;
  }

  std::size_t memory_bytes() const noexcept { return first_.memory_bytes() + (second_ ? second_->memory_bytes() : 0); }

  // Whether `keys` keys would need the filter rebuilt at a larger size.
  bool outgrown_by(std::size_t keys) const noexcept {
    return bits_for(keys, first_.bits(), kFirstMaxBits) != first_.bits() ||
           (first_.bits() == kFirstMaxBits && bits_for(keys, second_bits(), kMaxBits) != second_bits());
  }
  // Clears every key and sizes the filter for `keys`.
  void resize_for(std::size_t keys) {
    first_.resize(bits_for(keys, first_.bits(), kFirstMaxBits));
    if (first_.bits() < kFirstMaxBits) {
      second_.reset();
      return;
    }
    const unsigned bits = bits_for(keys, second_bits(), kMaxBits);
    if (bits <= kFirstMaxBits) {
      second_.reset();
    } else if (second_) {
      second_->resize(bits);
    } else {
      second_.emplace(bits);
    }
  }

  void set(std::uint32_t key) noexcept {
    first_.set(key);
    if (second_) second_->set(key);
  }
  bool test(std::uint32_t key) const noexcept { return first_.test(key) && (!second_ || second_->test(key)); }
  void prefetch(std::uint32_t key) const noexcept {
    first_.prefetch(key);
    if (second_) second_->prefetch(key);
  }

 private:
  unsigned second_bits() const noexcept { return second_ ? second_->bits() : kFirstMaxBits; }

  HashedBitmap<> first_{kMinBits};
  std::optional<HashedBitmap<0xC2B2AE3Du>> second_;
};

}  // namespace textveil::literal
