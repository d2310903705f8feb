/*
 * Builds a bitmap of hashed prefixes and a group of ids per prefix once, in the constructor, then
 * answers which value starts at a given position. Both look-ups read four bytes at p, so callers
 * must keep p + 4 within the text. The bitmap only saves time: the prefix map and a full
 * comparison decide each match.
 */
#include "literal/prefix_index.hpp"

#include <algorithm>
#include <cstring>

namespace textveil::literal {

PrefixIndex::PrefixIndex(std::span<const std::string_view> values)
    : values_(values.begin(), values.end()) {
  // Sparse enough that a text position rarely hits a bit by chance.
  while (bitmap_bits_ < 20 && (std::size_t{1} << bitmap_bits_) < values_.size() * 64) ++bitmap_bits_;
  // For 100 values, 6400 bits are wanted, so bitmap_bits_ stops at 13: 8192 bits in 128 words.
  bitmap_.assign((std::size_t{1} << bitmap_bits_) / 64, 0);
  for (std::uint32_t id = 0; id < values_.size(); ++id) {
    const std::string_view v = values_[id];
    if (v.size() < kMinLength) {
      // Stopping here leaves later ids out and the groups unsorted, so the searches must not be
      // used once usable() is false.
      usable_ = false;
      return;
    }
    const std::uint32_t prefix = prefix_at(v.data());
    by_prefix_[prefix].ids.push_back(id);
    const std::uint32_t b = bucket(prefix);
    bitmap_[b >> 6] |= std::uint64_t{1} << (b & 63);
  }
  for (auto& [prefix, group] : by_prefix_) {
    std::stable_sort(group.ids.begin(), group.ids.end(), [&](std::uint32_t a, std::uint32_t b) {
      return values_[a].size() > values_[b].size();
    });
    if (group.ids.size() <= kScanLimit) continue;
    for (std::uint32_t id : group.ids) {
      const std::size_t len = values_[id].size();
      // The sort put equal lengths side by side, so comparing with the last entry is enough to
      // keep one map per length.
      if (group.by_length.empty() || group.by_length.back().first != len) group.by_length.push_back({len, {}});
      group.by_length.back().second.emplace(values_[id], id);
    }
  }
}

std::uint32_t PrefixIndex::longest_at(std::string_view text, std::size_t p) const {
  const std::uint32_t prefix = prefix_at(text.data() + p);
  const std::uint32_t b = bucket(prefix);
  if ((bitmap_[b >> 6] & (std::uint64_t{1} << (b & 63))) == 0) return kNone;
  // A set bit may come from another prefix in the same bucket.
  const auto it = by_prefix_.find(prefix);
  if (it == by_prefix_.end()) return kNone;
  const Group& group = it->second;
  if (group.by_length.empty()) {
    for (std::uint32_t id : group.ids) {
      const std::string_view v = values_[id];
      if (v.size() <= text.size() - p && std::memcmp(text.data() + p, v.data(), v.size()) == 0) return id;
    }
    return kNone;
  }
  for (const auto& [len, ids] : group.by_length) {
    if (len > text.size() - p) continue;
    const auto hit = ids.find(text.substr(p, len));
    if (hit != ids.end()) return hit->second;
  }
  return kNone;
}

std::uint32_t PrefixIndex::smallest_at(std::string_view text, std::size_t p) const {
  const auto it = by_prefix_.find(prefix_at(text.data() + p));
  if (it == by_prefix_.end()) return kNone;
  const Group& group = it->second;
  std::uint32_t best = kNone;
  if (group.by_length.empty()) {
    for (std::uint32_t id : group.ids) {
      const std::string_view v = values_[id];
      // Ids are in length order, so a hit cannot end the scan: with "https" as 0 and "http" as 1,
      // or the reverse, 0 must win.
      if (id < best && v.size() <= text.size() - p && std::memcmp(text.data() + p, v.data(), v.size()) == 0) {
        best = id;
      }
    }
    return best;
  }
  for (const auto& [len, ids] : group.by_length) {
    if (len > text.size() - p) continue;
    const auto hit = ids.find(text.substr(p, len));
    if (hit != ids.end() && hit->second < best) best = hit->second;
  }
  return best;
}

}  // namespace textveil::literal
