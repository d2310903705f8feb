#include "literal/growing_literal_index.hpp"

#include <algorithm>
#include <functional>

namespace textveil::literal {

bool GrowingLiteralIndex::add(std::string_view value, std::uint32_t id) {
  if (value.empty() || !ids_.insert(value, id)) return false;
  if (value.size() < kPrefix) {
    short_lengths_[static_cast<unsigned char>(value[0])] |= static_cast<std::uint8_t>(1u << value.size());
    return true;
  }
  const std::uint32_t prefix = prefix_at(value.data());
  std::vector<std::uint32_t>& lengths = lengths_by_prefix_[prefix];
  const auto len = static_cast<std::uint32_t>(value.size());
  const auto at = std::lower_bound(lengths.begin(), lengths.end(), len, std::greater<>());
  if (at == lengths.end() || *at != len) lengths.insert(at, len);
  set_bit(prefix);
  // About 64 bits per distinct prefix keeps false hits rare.
  if (lengths_by_prefix_.size() * 64 > (std::size_t{1} << bits_) && bits_ < kMaxBits) grow_bitmap();
  return true;
}

void GrowingLiteralIndex::grow_bitmap() {
  ++bits_;
  bitmap_.assign(std::size_t{1} << (bits_ - 6), 0);
  for (const auto& [prefix, lengths] : lengths_by_prefix_) set_bit(prefix);
}

}  // namespace textveil::literal
