#include "masking/placeholder_labels.hpp"

#include "unicode/unicode.hpp"

namespace textveil {

const std::string& PlaceholderLabels::of(const EntityType& type) {
  const std::string_view label = type_label(type);
  auto it = upper_labels_.find(label);
  if (it == upper_labels_.end()) it = upper_labels_.emplace(std::string(label), unicode::to_upper_full(label)).first;
  return it->second;
}

}  // namespace textveil
