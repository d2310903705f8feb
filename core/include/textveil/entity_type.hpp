// The kinds of personal data the engine classifies, and everything it
// knows about each built-in one: one table, one row a type. The code around
// reads the rows; the binding hands them to JavaScript (the command-line
// tool's list, the tests), and index.d.ts has a copy a test holds to them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace textveil {

// The six of the exact patterns first (what `new Anonymizer(types)` can
// select), then the kinds only recognizers find.
enum class EntityKind : std::uint8_t {
  Email,
  Phone,
  Ssn,
  CreditCard,
  IpAddress,
  Url,
  Ipv6,
  Iban,
  MacAddress,
  Secret,
  Custom
};

struct BuiltinTypeRow {
  EntityKind kind;
  std::string_view selecting_name;  // what callers pass, in any letter case
  std::string_view label;           // of the placeholders
  std::string_view name;            // the kind's own name
  std::string_view result_type;     // the entityType of results
  std::string_view pattern;
  bool digit_led;  // searched in one pass with the other digit-led patterns
};

// In tie order: when two patterns match at one start, the earlier row's is
// kept. A more specific shape comes before any shape that can match a
// prefix of it: a URL or an e-mail address before the digit patterns, a
// card number (16 digits) and an IPv4 address before an SSN or a phone.
inline constexpr BuiltinTypeRow kBuiltinTypes[] = {
    {EntityKind::Url, "url", "URL", "Url", "url", R"(\bhttps?://[^\s]+\b)", false},
    {EntityKind::Email, "email", "EMAIL", "Email", "email", R"(\b[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Z|a-z]{2,}\b)",
     false},
    {EntityKind::CreditCard, "credit_card", "CREDIT_CARD", "CreditCard", "creditcard",
     R"(\b\d{4}[- ]?\d{4}[- ]?\d{4}[- ]?\d{4}\b)", true},
    {EntityKind::IpAddress, "ip_address", "IP_ADDRESS", "IpAddress", "ipaddress",
     R"(\b\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3}\b)", true},
    {EntityKind::Ssn, "ssn", "SSN", "Ssn", "ssn", R"(\b\d{3}[-]?\d{2}[-]?\d{4}\b)", true},
    {EntityKind::Phone, "phone", "PHONE", "Phone", "phone", R"(\b\d{3}[-.]?\d{3}(-\d{4})?\b)", true},
};

inline constexpr std::size_t kBuiltinTypeCount = std::size(kBuiltinTypes);

// The names of the kinds that only recognizers find.
struct RecognizerOnlyKindRow {
  EntityKind kind;
  std::string_view selecting_name;
  std::string_view label;
  std::string_view name;
  std::string_view result_type;
};

inline constexpr RecognizerOnlyKindRow kRecognizerOnlyKinds[] = {
    {EntityKind::Ipv6, "ipv6", "IPV6", "Ipv6", "ipv6"},
    {EntityKind::Iban, "iban", "IBAN", "Iban", "iban"},
    {EntityKind::MacAddress, "mac_address", "MAC_ADDRESS", "MacAddress", "macaddress"},
    {EntityKind::Secret, "secret", "SECRET", "Secret", "secret"},
};

// The row of a kind with an exact pattern; nullptr for the others.
constexpr const BuiltinTypeRow* builtin_row(EntityKind kind) noexcept {
  for (const BuiltinTypeRow& row : kBuiltinTypes) {
    if (row.kind == kind) return &row;
  }
  return nullptr;
}

// Tie order: the row's index.
constexpr std::size_t tie_rank(EntityKind kind) noexcept {
  for (std::size_t i = 0; i < kBuiltinTypeCount; ++i) {
    if (kBuiltinTypes[i].kind == kind) return i;
  }
  return kBuiltinTypeCount;
}

inline constexpr std::array<EntityKind, kBuiltinTypeCount> kBuiltinEntityKinds = [] {
  std::array<EntityKind, kBuiltinTypeCount> kinds{};
  for (std::size_t i = 0; i < kBuiltinTypeCount; ++i) kinds[i] = kBuiltinTypes[i].kind;
  return kinds;
}();

constexpr const RecognizerOnlyKindRow* recognizer_only_row(EntityKind kind) noexcept {
  for (const RecognizerOnlyKindRow& row : kRecognizerOnlyKinds) {
    if (row.kind == kind) return &row;
  }
  return nullptr;
}

// Every kind but Custom has a row of one table, and rows are distinct.
static_assert(static_cast<std::size_t>(EntityKind::Custom) == kBuiltinTypeCount + std::size(kRecognizerOnlyKinds));
static_assert([] {
  for (const RecognizerOnlyKindRow& row : kRecognizerOnlyKinds) {
    if (builtin_row(row.kind) != nullptr || static_cast<std::size_t>(row.kind) < kBuiltinTypeCount) return false;
  }
  return true;
}());
static_assert([] {
  for (std::size_t k = 0; k < kBuiltinTypeCount; ++k) {
    if (tie_rank(static_cast<EntityKind>(k)) == kBuiltinTypeCount) return false;
  }
  return true;
}());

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

// The kind a recognizer name selects ("email", ..., "ipv6", "mac_address"),
// compared exactly; nullopt for any other text.
std::optional<EntityKind> recognizer_kind(std::string_view selecting_name) noexcept;

// "EMAIL", "CREDIT_CARD", ...; a custom type's label is its name.
std::string_view type_label(const EntityType& type) noexcept;

// "Email", "CreditCard", ...; empty for Custom.
std::string_view type_name(EntityKind kind) noexcept;

// The entityType of results: "email", "creditcard", ...; a custom type's
// name as given.
std::string_view result_type(const EntityType& type) noexcept;

}  // namespace textveil
