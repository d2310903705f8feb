// The kinds of personal data the engine classifies, and their text forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace textveil {

enum class EntityKind : std::uint8_t { Email, Phone, Ssn, CreditCard, IpAddress, Url, Custom };

inline constexpr EntityKind kBuiltinEntityKinds[] = {
    EntityKind::Email,     EntityKind::Phone, EntityKind::Ssn,
    EntityKind::CreditCard, EntityKind::IpAddress, EntityKind::Url};

// A built-in kind, or Custom with the caller's name kept byte for byte.
class EntityType {
 public:
  EntityType(EntityKind builtin) : kind_(builtin) {}  // NOLINT: a kind is a type
  static EntityType custom(std::string name) {
    EntityType t(EntityKind::Custom);
    t.name_ = std::make_shared<const std::string>(std::move(name));
    return t;
  }

  EntityKind kind() const noexcept { return kind_; }
  bool is_custom() const noexcept { return kind_ == EntityKind::Custom; }
  // Empty for built-in kinds.
  const std::string& custom_name() const noexcept { return name_ ? *name_ : empty_name(); }

  friend bool operator==(const EntityType& a, const EntityType& b) noexcept {
    return a.kind_ == b.kind_ && (a.kind_ != EntityKind::Custom || a.custom_name() == b.custom_name());
  }

 private:
  EntityKind kind_;
  static const std::string& empty_name() noexcept {
    static const std::string empty;
    return empty;
  }
  // Shared: every entity of a type carries the type, and a custom name may
  // be as long as the caller likes.
  std::shared_ptr<const std::string> name_;
};

struct EntityTypeHash {
  std::size_t operator()(const EntityType& t) const noexcept;
};

// Lower-cases the text with the full Unicode mapping and compares it with
// the six selecting names; anything else becomes Custom with the text as given.
EntityType parse_entity_type(std::string_view text);

// "EMAIL", "CREDIT_CARD", ...; a custom type's label is its name.
std::string_view type_label(const EntityType& type) noexcept;

// "Email", "CreditCard", ...; empty for Custom.
std::string_view type_name(EntityKind kind) noexcept;

}  // namespace textveil
