/*
 * Splits the keys into one hash table per length, so a position is answered by one look-up for
 * each length that still fits in the text. A byte table skips positions where no key can start,
 * and a sorted copy of the keys serves the overlap check.
 */
#include "literal/key_table.hpp"

#include <algorithm>

#include "heap_bytes.hpp"

namespace textveil::literal {

KeyTable::KeyTable(std::span<const std::string_view> keys) : keys_(keys.begin(), keys.end()) {
  for (std::string_view k : keys_) {
    if (std::find(lengths_.begin(), lengths_.end(), k.size()) == lengths_.end()) {
      lengths_.push_back(k.size());
      // Stops with 17 lengths listed, which makes usable() false; the buckets and first bytes stay
      // unfilled, so look-ups would find nothing.
      if (lengths_.size() > kMaxLengths) return;
    }
  }
  // Buckets are built in this order, which lets longest_at return its first hit.
  std::sort(lengths_.begin(), lengths_.end(), std::greater<>());
  for (std::size_t len : lengths_) buckets_.push_back(Bucket{len, {}});
  for (std::uint32_t id = 0; id < keys_.size(); ++id) {
    const std::string_view k = keys_[id];
    first_byte_[static_cast<unsigned char>(k[0])] = true;
    for (Bucket& b : buckets_) {
      if (b.length == k.size()) b.ids.emplace(k, id);
    }
  }
  sorted_ = keys_;
  std::sort(sorted_.begin(), sorted_.end());
}

std::size_t KeyTable::memory_bytes() const noexcept {
  std::size_t bytes = heap_bytes(keys_) + heap_bytes(sorted_) + heap_bytes(lengths_) + heap_bytes(buckets_);
  for (const Bucket& b : buckets_) bytes += node_table_bytes(b.ids);  // at most kMaxLengths
  return bytes;
}

std::size_t KeyTable::next_start(std::string_view text, std::size_t from) const noexcept {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  while (from < n && !first_byte_[s[from]]) ++from;
  return from;
}

std::uint32_t KeyTable::longest_at(std::string_view text, std::size_t pos) const {
  for (const Bucket& b : buckets_) {
    // pos must not exceed text.size(), or the subtraction wraps.
    if (b.length > text.size() - pos) continue;
    const auto it = b.ids.find(text.substr(pos, b.length));
    if (it != b.ids.end()) return it->second;
  }
  return kNoKey;
}

bool KeyTable::keys_overlap() const {
  for (std::uint32_t id = 0; id < keys_.size(); ++id) {
    const std::string_view k = keys_[id];
    for (std::size_t p = 0; p < k.size(); ++p) {
      if (!first_byte_[static_cast<unsigned char>(k[p])]) continue;
      bool nested = false;
      // At p == 0 the key finds itself, hence the id comparison.
      for_each_at(k, p, [&](std::uint32_t other) { nested |= other != id; });
      if (nested) return true;
      // The whole key is no proper suffix; a longer key beginning with it is caught on that key's
      // own turn.
      if (p == 0) continue;
      // A key longer than the suffix that starts with it sorts first among
      // the keys at or after the suffix.
      const std::string_view suffix = k.substr(p);
      // For "abc" and "bcd", suffix "bc" lands on "bcd", which is longer and starts with it. A key
      // can also overlap itself, as "aba" does through "a".
      const auto it = std::lower_bound(sorted_.begin(), sorted_.end(), suffix);
      if (it != sorted_.end() && it->size() > suffix.size() && it->substr(0, suffix.size()) == suffix) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace textveil::literal
