#include "literal/growing_literal_index.hpp"

#include <algorithm>
#include <functional>

namespace textveil::literal {

bool GrowingLiteralIndex::add(std::string_view value, std::uint32_t id) {
  if (value.empty() || !ids_.insert(value, id)) return false;
  if (value.size() < kPrefix) {
    short_lengths_[static_cast<unsigned char>(value[0])] |= static_cast<std::uint8_t>(1u << value.size());
    any_short_ = true;
    return true;
  }
  const std::uint32_t prefix = prefix_at(value.data());
  const auto len = static_cast<std::uint32_t>(value.size());
  const auto next = static_cast<std::uint32_t>(group_list_.size());
  if (groups_.insert(prefix, next)) {
    group_list_.emplace_back();
    prefixes_.set(prefix);
    add_length(group_list_.back(), len);
  } else {
    add_length(group_list_[groups_.find(prefix)], len);
  }
  ends_.set(end_key(value.data(), value.size()));
  ++long_values_;
  // About 64 bits per key keeps chance hits rare.
  if ((group_list_.size() * 64 > (std::size_t{1} << prefixes_.bits()) && prefixes_.bits() < kMaxBits) ||
      (long_values_ * 64 > (std::size_t{1} << ends_.bits()) && ends_.bits() < kMaxBits)) {
    grow_filters();
  }
  return true;
}

void GrowingLiteralIndex::add_length(Group& g, std::uint32_t len) {
  const std::span<const std::uint32_t> now = lengths_of(static_cast<std::uint32_t>(&g - group_list_.data()));
  const auto at = std::lower_bound(now.begin(), now.end(), len, std::greater<>());
  if (at != now.end() && *at == len) return;
  const auto index = static_cast<std::size_t>(at - now.begin());
  if (g.count < Group::kInline) {
    for (std::size_t i = g.count; i > index; --i) g.lengths[i] = g.lengths[i - 1];
    g.lengths[index] = len;
  } else {
    if (g.count == Group::kInline) {
      g.more = static_cast<std::uint32_t>(overflow_.size());
      overflow_.emplace_back(g.lengths.begin(), g.lengths.end());
    }
    std::vector<std::uint32_t>& list = overflow_[g.more];
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), len);
  }
  ++g.count;
}

void GrowingLiteralIndex::grow_filters() {
  if (group_list_.size() * 64 > (std::size_t{1} << prefixes_.bits()) && prefixes_.bits() < kMaxBits) {
    prefixes_.resize(prefixes_.bits() + 1);
    groups_.for_each_key([this](std::uint32_t prefix) { prefixes_.set(prefix); });
  }
  if (long_values_ * 64 > (std::size_t{1} << ends_.bits()) && ends_.bits() < kMaxBits) {
    ends_.resize(ends_.bits() + 1);
    ids_.for_each_key([this](std::string_view v) {
      if (v.size() >= kPrefix) ends_.set(end_key(v.data(), v.size()));
    });
  }
}

}  // namespace textveil::literal
