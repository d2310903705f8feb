#include "textveil/entity_type.hpp"

#include <functional>

#include "unicode/unicode.hpp"

namespace textveil {

namespace {

struct KindText {
  EntityKind kind;
  std::string_view selecting_text;  // what callers write, in lower case
  std::string_view label;
  std::string_view name;
};

constexpr KindText kKindTexts[] = {
    {EntityKind::Email, "email", "EMAIL", "Email"},
    {EntityKind::Phone, "phone", "PHONE", "Phone"},
    {EntityKind::Ssn, "ssn", "SSN", "Ssn"},
    {EntityKind::CreditCard, "credit_card", "CREDIT_CARD", "CreditCard"},
    {EntityKind::IpAddress, "ip_address", "IP_ADDRESS", "IpAddress"},
    {EntityKind::Url, "url", "URL", "Url"},
};

const KindText* text_of(EntityKind kind) noexcept {
  for (const auto& k : kKindTexts) {
    if (k.kind == kind) return &k;
  }
  return nullptr;
}

}  // namespace

std::size_t EntityTypeHash::operator()(const EntityType& t) const noexcept {
  const auto kind = static_cast<std::size_t>(t.kind());
  if (!t.is_custom()) return kind;
  return std::hash<std::string>{}(t.custom_name()) ^ (kind * 0x9E3779B97F4A7C15ull);
}

EntityType parse_entity_type(std::string_view text) {
  const std::string lowered = unicode::to_lower_full(text);
  for (const auto& k : kKindTexts) {
    if (lowered == k.selecting_text) return k.kind;
  }
  return EntityType::custom(std::string(text));
}

std::string_view type_label(const EntityType& type) noexcept {
  if (type.is_custom()) return type.custom_name();
  return text_of(type.kind())->label;
}

std::string_view type_name(EntityKind kind) noexcept {
  const KindText* k = text_of(kind);
  return k ? k->name : std::string_view();
}

}  // namespace textveil
