/*
 * Turns names into entity types and types back into names through the built-in and recognizer-only
 * tables; a custom type carries its own name instead of having a row.
 */
#include "textveil/entity_type.hpp"

#include <functional>

#include "unicode/unicode.hpp"

namespace textveil {

std::size_t EntityTypeHash::operator()(const EntityType& t) const noexcept {
  const auto kind = static_cast<std::size_t>(t.kind());
  if (!t.is_custom()) return kind;
  // Mixes the kind into the name's hash; the product is unsigned, so overflow just wraps.
  return std::hash<std::string>{}(t.custom_name()) ^ (kind * 0x9E3779B97F4A7C15ull);
}

// A name in no row is not an error: it becomes a custom type. The lowercased copy serves only the
// comparison, so the custom name keeps the caller's spelling.
EntityType parse_entity_type(std::string_view text) {
  const std::string lowered = unicode::to_lower_full(text);
  for (const BuiltinTypeRow& row : kBuiltinTypes) {
    if (lowered == row.selecting_name) return row.kind;
  }
  return EntityType::custom(std::string(text));
}

// Compares exactly, without the lowercasing of parse_entity_type, and also looks in the
// recognizer-only table, which that function does not.
std::optional<EntityKind> recognizer_kind(std::string_view selecting_name) noexcept {
  for (const BuiltinTypeRow& row : kBuiltinTypes) {
    if (selecting_name == row.selecting_name) return row.kind;
  }
  for (const RecognizerOnlyKindRow& row : kRecognizerOnlyKinds) {
    if (selecting_name == row.selecting_name) return row.kind;
  }
  return std::nullopt;
}

namespace {

// One field of whichever table has the kind's row.
template <class Field>
std::string_view kind_field(EntityKind kind, Field&& field) noexcept {
  // The two tables have different row types, so `field` must accept either; a kind in neither
  // gives an empty view.
  if (const BuiltinTypeRow* row = builtin_row(kind)) return field(*row);
  if (const RecognizerOnlyKindRow* row = recognizer_only_row(kind)) return field(*row);
  return {};
}

}  // namespace

std::string_view type_label(const EntityType& type) noexcept {
  if (type.is_custom()) return type.custom_name();
  return kind_field(type.kind(), [](const auto& row) { return row.label; });
}

std::string_view type_name(EntityKind kind) noexcept {
  return kind_field(kind, [](const auto& row) { return row.name; });
}

std::string_view result_type(const EntityType& type) noexcept {
  if (type.is_custom()) return type.custom_name();
  return kind_field(type.kind(), [](const auto& row) { return row.result_type; });
}

}  // namespace textveil
