#include "masking.hpp"

#include "unicode/unicode.hpp"

namespace textveil {

std::string PlaceholderMaker::make(const EntityType& type, std::string_view hex) {
  const std::string_view label = type_label(type);
  auto it = upper_labels_.find(label);
  if (it == upper_labels_.end()) it = upper_labels_.emplace(std::string(label), unicode::to_upper_full(label)).first;
  std::string p;
  p.reserve(it->second.size() + 1 + hex.size());
  p += it->second;
  p += '_';
  p += hex;
  return p;
}

}  // namespace textveil
