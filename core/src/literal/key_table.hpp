// Exact look-up of many distinct keys by the few lengths they come in.
//
// Placeholders come in a handful of lengths (one per label), so at a
// position that can start a key, trying each length against a hash table
// of that length's keys answers "which keys start here" in a few probes.
// Building costs one hash insert per key, and memory is the keys' views:
// far less than an automaton over 100,000 placeholders of 38 bytes.
// Worth it only while the lengths are few; see `kMaxLengths`.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace textveil::literal {

class KeyTable {
 public:
  static constexpr std::size_t kMaxLengths = 16;
  static constexpr std::uint32_t kNoKey = 0xFFFFFFFFu;

  // Keys must be distinct and non-empty; ids are their indexes.
  explicit KeyTable(std::span<const std::string_view> keys);

  // More distinct lengths than kMaxLengths: use an automaton instead.
  bool usable() const noexcept { return lengths_.size() <= kMaxLengths; }

  bool can_start(unsigned char b) const noexcept { return first_byte_[b]; }

  // The next position >= from whose byte can start a key, or text.size().
  std::size_t next_start(std::string_view text, std::size_t from) const noexcept;

  // The longest key that starts at pos, or kNoKey.
  std::uint32_t longest_at(std::string_view text, std::size_t pos) const;

  // f(id) for every key that starts at pos, longest first.
  template <class F>
  void for_each_at(std::string_view text, std::size_t pos, F&& f) const {
    for (const Bucket& b : buckets_) {
      if (b.length > text.size() - pos) continue;
      const auto it = b.ids.find(text.substr(pos, b.length));
      if (it != b.ids.end()) f(it->second);
    }
  }

  // Whether some key other than `self` occurs inside key `self`; or some
  // proper suffix of a key is a proper prefix of a key. Either means key
  // occurrences could overlap or nest.
  bool keys_overlap() const;

  // The views and tables; the keys themselves are the caller's.
  std::size_t memory_bytes() const noexcept;

 private:
  struct Bucket {
    std::size_t length;
    std::unordered_map<std::string_view, std::uint32_t> ids;
  };
  std::vector<std::string_view> keys_;
  std::vector<std::string_view> sorted_;  // for prefix queries
  std::vector<std::size_t> lengths_;      // distinct, longest first
  std::vector<Bucket> buckets_;           // one per length, longest first
  std::array<bool, 256> first_byte_{};
};

}  // namespace textveil::literal
