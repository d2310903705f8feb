/*
 * Adds values and keeps the filters sized for them. A new value enters the id table first; if it
 * is shorter than four bytes only its first byte and length are noted, otherwise it joins its
 * prefix's group and sets a bit in both filters. Resizing clears a filter, which is then refilled
 * from the tables, so those must be up to date first.
 */
#include "literal/growing_literal_index.hpp"

#include <algorithm>
#include <functional>

#include "heap_bytes.hpp"

namespace textveil::literal {

std::pair<std::uint32_t, bool> GrowingLiteralIndex::find_or_add(std::string_view value, std::uint32_t id) {
  if (value.empty()) return {kNoId, false};
  const auto [known, added] = ids_.find_or_insert(value, id);
  if (!added) return {known, false};
  if (value.size() < kPrefix) {
    // "abc" sets bit 3 in the entry for 'a'; short values touch neither filter.
    short_lengths_[static_cast<unsigned char>(value[0])] |= static_cast<std::uint8_t>(1u << value.size());
    any_short_ = true;
    return {id, true};
  }
  const std::uint32_t prefix = prefix_at(value.data());
  const auto len = static_cast<std::uint32_t>(value.size());
  // The id offered is the index a new group is about to get, so a known prefix returns its
  // existing group instead.
  const auto [group, is_new] = groups_.find_or_insert(prefix, static_cast<std::uint32_t>(group_list_.size()));
  if (is_new) {
    group_list_.emplace_back();
    prefixes_.set(prefix);
  }
  Group& g = group_list_[group];
  add_length(g, len);
  if (value.size() == kPrefix) {
    // A four-byte value matches whatever byte follows it, so the fifth-byte test must let all
    // through.
    g.fifth_bytes = ~std::uint64_t{0};
  } else {
    g.fifth_bytes |= fifth_byte_bit(value[kPrefix]);
  }
  ends_.set(end_key(value.data(), value.size()));
  ++long_values_;
  grow_filters();
  return {id, true};
}

void GrowingLiteralIndex::add_length(Group& g, std::uint32_t len) {
  const std::span<const std::uint32_t> now = lengths_of(static_cast<std::uint32_t>(&g - group_list_.data()));
  const auto at = std::lower_bound(now.begin(), now.end(), len, std::greater<>());
  if (at != now.end() && *at == len) return;
  // Kept as an index because the insert below may move the list `at` points into. With 12, 9, 5
  // present, 7 gets index 2.
  const auto index = static_cast<std::size_t>(at - now.begin());
  if (g.count < Group::kInline) {
    for (std::size_t i = g.count; i > index; --i) g.lengths[i] = g.lengths[i - 1];
    g.lengths[index] = len;
  } else {
    // The fourth length moves the list out; lengths_of then reads only overflow_.
    if (g.count == Group::kInline) {
      g.more = static_cast<std::uint32_t>(overflow_.size());
      overflow_.emplace_back(g.lengths.begin(), g.lengths.end());
      overflow_lengths_ += Group::kInline;
    }
    std::vector<std::uint32_t>& list = overflow_[g.more];
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), len);
    ++overflow_lengths_;
  }
  ++g.count;
}

std::size_t GrowingLiteralIndex::memory_bytes() const noexcept {
  return ids_.memory_bytes() + groups_.memory_bytes() + heap_bytes(group_list_) + heap_bytes(overflow_) +
         overflow_lengths_ * sizeof(std::uint32_t) + prefixes_.memory_bytes() + ends_.memory_bytes();
}

void GrowingLiteralIndex::reserve(std::size_t count) {
  ids_.reserve(ids_.size() + count);
  grow_filters(count);
}

// Each filter is rebuilt at the size its keys (and `more_values` to come)
// call for; the prefixes are at most one a value.
void GrowingLiteralIndex::grow_filters(std::size_t more_values) {
  // 16 keys fit the smallest bitmap (16 * 64 = 1024 bits); a 17th doubles it.
  if (const std::size_t keys = group_list_.size() + more_values; prefixes_.outgrown_by(keys)) {
    prefixes_.resize_for(keys);
    groups_.for_each_key([this](std::uint32_t prefix) { prefixes_.set(prefix); });
  }
  if (const std::size_t keys = long_values_ + more_values; ends_.outgrown_by(keys)) {
    ends_.resize_for(keys);
    ids_.for_each_key([this](std::string_view v) {
      // end_key reads four bytes back from the value's end, so shorter values must be skipped.
      if (v.size() >= kPrefix) ends_.set(end_key(v.data(), v.size()));
    });
  }
}

}  // namespace textveil::literal
