/*
 * Adds placeholders, built from an entity type's upper-case label, '_' and the caller's hex, to a
 * string list.
 */
#include "masking.hpp"

#include "unicode/unicode.hpp"

namespace textveil {

const std::string& PlaceholderMaker::upper_label(const EntityType& type) {
  const std::string_view label = type_label(type);
  auto it = upper_labels_.find(label);
  // Each distinct label is upper-cased once, then reused.
  if (it == upper_labels_.end()) it = upper_labels_.emplace(std::string(label), unicode::to_upper_full(label)).first;
  return it->second;
}

void PlaceholderMaker::append(StringList& out, const EntityType& type, std::string_view hex) {
  out.push_back({upper_label(type), "_", hex});
}

}  // namespace textveil
