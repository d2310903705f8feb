/*
 * Covers how text becomes an EntityType and how one is compared, hashed and printed.
 * parse_entity_type ignores case when it looks for a built-in kind and otherwise keeps the text as
 * a custom name; the tests then use such types as map keys and ask type_label and type_name for
 * their two spellings. The last test covers the message of EngineError.
 */
#include "textveil/entity_type.hpp"

#include <gtest/gtest.h>

#include <unordered_map>

#include "textveil/engine_error.hpp"

namespace textveil {
namespace {

TEST(ParseEntityType, SelectingTextsInAnyCaseGiveBuiltins) {
  const std::pair<const char*, EntityKind> cases[] = {
      {"email", EntityKind::Email},
      {"EMAIL", EntityKind::Email},
      {"eMaIl", EntityKind::Email},
      {"phone", EntityKind::Phone},
      {"Ssn", EntityKind::Ssn},
      {"credit_card", EntityKind::CreditCard},
      {"CREDIT_CARD", EntityKind::CreditCard},
      {"IP_ADDRESS", EntityKind::IpAddress},
      {"ip_address", EntityKind::IpAddress},
      {"URL", EntityKind::Url},
      // U+212A KELVIN SIGN lower-cases to k; U+0130 to i + U+0307, so
      // neither makes a selecting text.
  };
  for (const auto& [text, kind] : cases) {
    const EntityType t = parse_entity_type(text);
    EXPECT_EQ(t.kind(), kind) << text;
    EXPECT_FALSE(t.is_custom()) << text;
  }
}

TEST(ParseEntityType, AnythingElseIsCustomWithTheTextAsGiven) {
  // Near misses count as custom: a hyphen or nothing in place of the underscore, a space before or
  // after, which is not trimmed, and the empty text. Lower-casing is for the look-up alone; Person
  // keeps its capital in custom_name.
  const char* cases[] = {"credit-card", "creditcard",  "ipaddress", " email", "email ", "",
                         "Person",      "EM\xC4\xB0L", "\xC3\x9F"};
  for (const char* text : cases) {
    const EntityType t = parse_entity_type(text);
    EXPECT_TRUE(t.is_custom()) << text;
    EXPECT_EQ(t.custom_name(), text);
  }
  // The lower-cased names results carry: four come back as built-ins.
  EXPECT_EQ(parse_entity_type("url").kind(), EntityKind::Url);
  EXPECT_EQ(parse_entity_type("ssn").kind(), EntityKind::Ssn);
}

TEST(ParseEntityType, FullLowerCaseMappingIsApplied) {
  // Fullwidth capitals lower-case to fullwidth letters, not ASCII: custom.
  EXPECT_TRUE(parse_entity_type("\xEF\xBC\xA5MAIL").is_custom());
  // Cyrillic capital letters lower-case, but stay Cyrillic: custom.
  EXPECT_TRUE(parse_entity_type("\xD0\x95MAIL").is_custom());
}

TEST(EntityTypeEquality, CustomNamesAreCaseSensitiveMapKeys) {
  std::unordered_map<EntityType, int, EntityTypeHash> m;
  m[EntityType::custom("person")] = 1;
  m[EntityType::custom("Person")] = 2;
  m[EntityKind::Email] = 3;
  // Parses to the same key as EntityKind::Email, so it overwrites 3 with 4 and the map holds three
  // entries, not four. EntityTypeHash has to agree with equality for this.
  m[parse_entity_type("EMAIL")] = 4;
  EXPECT_EQ(m.size(), 3u);
  EXPECT_EQ(m[EntityKind::Email], 4);
  EXPECT_NE(EntityType::custom("person"), EntityType::custom("Person"));
}

TEST(EntityTypeText, LabelsAndNames) {
  EXPECT_EQ(type_label(EntityKind::CreditCard), "CREDIT_CARD");
  EXPECT_EQ(type_label(EntityKind::IpAddress), "IP_ADDRESS");
  // A custom label is the name unchanged, with no upper-casing.
  EXPECT_EQ(type_label(EntityType::custom("Employee_ID")), "Employee_ID");
  EXPECT_EQ(type_name(EntityKind::CreditCard), "CreditCard");
  EXPECT_EQ(type_name(EntityKind::IpAddress), "IpAddress");
  EXPECT_EQ(type_name(EntityKind::Url), "Url");
}

TEST(EngineErrorMessage, PrefixThenPayload) {
  EXPECT_EQ((EngineError{EngineErrorKind::InvalidEntityType, "x"}).message(), "Invalid entity type: x");
  EXPECT_EQ((EngineError{EngineErrorKind::RegexCompilation, "bad"}).message(), "Regex compilation error: bad");
}

}  // namespace
}  // namespace textveil
