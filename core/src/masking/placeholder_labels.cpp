/*
 * Gives a type's label in upper case: a label that is not custom is returned as it stands, while a
 * custom one is converted on first use and then served from the map.
 */
#include "masking/placeholder_labels.hpp"

#include "unicode/unicode.hpp"

namespace textveil {

namespace {

constexpr bool upper_case_ascii(std::string_view label) {
  for (const char c : label) {
    if ((c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The rows' labels are their own upper case.
static_assert([] {
  for (const BuiltinTypeRow& row : kBuiltinTypes) {
    if (!upper_case_ascii(row.label)) return false;
  }
  for (const RecognizerOnlyKindRow& row : kRecognizerOnlyKinds) {
    if (!upper_case_ascii(row.label)) return false;
  }
  return true;
}());

}  // namespace

std::string_view PlaceholderLabels::of(const EntityType& type) {
  const std::string_view label = type_label(type);
  if (!type.is_custom()) return label;
  auto it = upper_labels_.find(label);
  if (it == upper_labels_.end()) it = upper_labels_.emplace(std::string(label), unicode::to_upper_full(label)).first;
  // The view points into a map node, which rehashing leaves in place, so adding labels does not
  // invalidate it.
  return it->second;
}

}  // namespace textveil
