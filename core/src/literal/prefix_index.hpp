// Leftmost-longest search for many values that are at least four bytes
// long: the values of one masking call. A bitmap of hashed four-byte
// prefixes rejects almost every text position with one load; the rest are
// checked against the values with that prefix, longest first: one by one
// when they are few, else by a hash look-up per distinct length (all URLs
// share "http"). Building is one hash insert per value, so unlike an
// automaton it costs nothing that grows with the alphabet. `usable()` says
// when a value is too short; callers then take the Aho–Corasick searcher.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace textveil::literal {

class PrefixIndex {
 public:
  static constexpr std::size_t kMinLength = 4;

  // Values must be distinct; ids are their indexes.
  explicit PrefixIndex(std::span<const std::string_view> values);

  // Every value has kMinLength bytes or more.
  bool usable() const noexcept { return usable_; }

  // f(id, start, end) for the leftmost-longest occurrences, as
  // AhoCorasick::for_each_leftmost_longest.
  template <class F>
  void for_each_leftmost_longest(std::string_view text, F&& f) const {
    const std::size_t n = text.size();
    if (n < kMinLength) return;
    for (std::size_t p = 0; p + kMinLength <= n;) {
      const std::uint32_t b = bucket(prefix_at(text.data() + p));
      if ((bitmap_[b >> 6] & (std::uint64_t{1} << (b & 63))) == 0) {
        ++p;
        continue;
      }
      const std::uint32_t id = longest_at(text, p);
      if (id == kNone) {
        ++p;
        continue;
      }
      const std::size_t end = p + values_[id].size();
      f(id, p, end);
      p = end;
    }
  }

  // f(id, start, end) at every position where some value starts, naming
  // the value with the smallest id there; occurrences may overlap. With ids
  // given in rank order, that is the best-ranked term at each start.
  template <class F>
  void for_each_first_ranked(std::string_view text, F&& f) const {
    const std::size_t n = text.size();
    for (std::size_t p = 0; p + kMinLength <= n; ++p) {
      const std::uint32_t b = bucket(prefix_at(text.data() + p));
      if ((bitmap_[b >> 6] & (std::uint64_t{1} << (b & 63))) == 0) continue;
      const std::uint32_t id = smallest_at(text, p);
      if (id != kNone) f(id, p, p + values_[id].size());
    }
  }

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  std::uint32_t smallest_at(std::string_view text, std::size_t p) const;

  static std::uint32_t prefix_at(const char* p) noexcept {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  std::uint32_t bucket(std::uint32_t prefix) const noexcept {
    return (prefix * 0x9E3779B1u) >> (32 - bitmap_bits_);
  }
  std::uint32_t longest_at(std::string_view text, std::size_t p) const;

  std::vector<std::string_view> values_;
  unsigned bitmap_bits_ = 10;           // about 64 bits per value, 2^10 to 2^20 bits (128 B to 128 KiB)
  std::vector<std::uint64_t> bitmap_;
  // The values sharing one prefix. Few: checked in turn, longest first.
  // Many: looked up by length, longest first.
  struct Group {
    std::vector<std::uint32_t> ids;
    std::vector<std::pair<std::size_t, std::unordered_map<std::string_view, std::uint32_t>>> by_length;
  };
  static constexpr std::size_t kScanLimit = 8;
  std::unordered_map<std::uint32_t, Group> by_prefix_;
  bool usable_ = true;
};

}  // namespace textveil::literal
