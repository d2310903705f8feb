/*
 * Exercises masking of text by an Anonymizer and its reversal, from small fixed cases up to
 * thousands of generated ones. Most tests build an Anonymizer for chosen entity types, run a text
 * through it with optional custom terms, and inspect the masked text, the spans and the
 * value-to-placeholder mapping. Placeholders end in random digits, so expected output is assembled
 * from the placeholders a call returned, or compared by label only. Later tests cover the compact
 * result, which ties spans to values by index, and the reuse of one result object over many calls.
 */
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <set>

#include "textveil/anonymizer.hpp"

namespace textveil {
namespace {

Anonymizer make(std::vector<EntityType> types) {
  auto a = Anonymizer::create(types);
  // EXPECT rather than ASSERT, because the fatal form returns without a value and so compiles only
  // in functions returning void. After a failure here the next line still runs.
  EXPECT_TRUE(a.ok());
  return std::move(a).value();
}

// PlaceholderShape relies on this list: its text holds one value for each of these six types and
// it expects six mapping entries.
const std::vector<EntityType> kAllTypes = {EntityKind::Email,      EntityKind::Phone,     EntityKind::Ssn,
                                           EntityKind::CreditCard, EntityKind::IpAddress, EntityKind::Url};

// A null c means that only the Anonymizer's own entity types are looked for.
AnonymizationResult mask(const Anonymizer& a, std::string_view text, const CustomEntities* c = nullptr) {
  auto r = a.anonymize(text, c);
  EXPECT_TRUE(r.ok());
  return std::move(r).value();
}

// The pointer leads into r.mapping, so r must outlive it. It is null when no entry has exactly
// this value, and the tests dereference it directly.
const std::string* placeholder_of(const AnonymizationResult& r, std::string_view value) {
  for (const auto& e : r.mapping) {
    if (e.value == value) return &e.placeholder;
  }
  return nullptr;
}

TEST(Anonymize, EmptyTextGivesEmptyResultWhateverTheCustomTerms) {
  CustomEntities custom{{EntityType::custom("x"), {"a"}}};
  const auto r = mask(make(kAllTypes), "", &custom);
  EXPECT_TRUE(r.anonymized_text.empty());
  EXPECT_TRUE(r.mapping.empty());
  EXPECT_TRUE(r.entities.empty());
}

TEST(Anonymize, TextWithoutEntitiesComesBackUnchanged) {
  const auto r = mask(make(kAllTypes), "nothing to see here");
  EXPECT_EQ(r.anonymized_text, "nothing to see here");
  EXPECT_TRUE(r.mapping.empty());
}

TEST(Anonymize, RepeatedValueSharesOnePlaceholder) {
  const std::string text = "write a@b.cc or a@b.cc";
  const auto r = mask(make({EntityKind::Email}), text);
  ASSERT_EQ(r.entities.size(), 2u);
  // "write " takes 6 bytes, so the first address covers 6 to 12; " or " adds 4, which puts the
  // second at 16. Two spans but one mapping entry: spans are per occurrence, mapping entries per
  // distinct value.
  EXPECT_EQ(r.entities[0].start, 6u);
  EXPECT_EQ(r.entities[1].start, 16u);
  ASSERT_EQ(r.mapping.size(), 1u);
  const std::string& p = r.mapping[0].placeholder;
  EXPECT_EQ(r.anonymized_text, "write " + p + " or " + p);
}

TEST(Anonymize, PlaceholderShape) {
  // After the label and its underscore come 12 + 1 + 3 + 1 + 15 = 32 lower-case hexadecimal
  // digits, with the 13th fixed to 4 and the 17th limited to 8, 9, a or b, as in a version 4 UUID
  // without hyphens.
  const std::regex shape("[A-Z_]+_[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}");
  const std::string text = "a@b.cc 4111 1111 1111 1111 10.0.0.1 http://x.io 123-45-6789 555-123-4567";
  const auto r = mask(make(kAllTypes), text);
  ASSERT_EQ(r.mapping.size(), 6u);
  std::set<std::string> labels;
  for (const auto& e : r.mapping) {
    EXPECT_TRUE(std::regex_match(e.placeholder, shape)) << e.placeholder;
    // 33 is the 32 digits plus the underscore before them, so "EMAIL_" and its digits leave
    // "EMAIL". Cutting from the end keeps labels that contain an underscore themselves, such as
    // "CREDIT_CARD".
    labels.insert(e.placeholder.substr(0, e.placeholder.size() - 33));
  }
  EXPECT_EQ(labels, (std::set<std::string>{"EMAIL", "CREDIT_CARD", "IP_ADDRESS", "URL", "SSN", "PHONE"}));
}

TEST(Anonymize, CustomLabelsAreUpperCasedWithTheFullMapping) {
  // The literal is split after \x9F because a hexadecimal escape takes in every hex digit that
  // follows; joined up, the "e" would become part of the escape.
  const std::string text =
      "Stra\xC3\x9F"
      "e 1, bob, anna";
  CustomEntities custom{{EntityType::custom("stra\xC3\x9F"
                                            "e"),
                         {"Stra\xC3\x9F"
                          "e 1"}},
                        {EntityType::custom(""), {"bob"}},
                        {parse_entity_type("Email"), {"anna"}}};
  // With no built-in types enabled, each of the three entries must come from a custom term.
  const auto r = mask(make({}), text, &custom);
  ASSERT_EQ(r.mapping.size(), 3u);
  // Upper-casing is not byte for byte: the sharp s becomes "SS", so the label is "STRASSE" and the
  // prefix with its underscore is 8 bytes.
  EXPECT_EQ(placeholder_of(r,
                           "Stra\xC3\x9F"
                           "e 1")
                ->substr(0, 8),
            "STRASSE_");
  // An empty label still gets the separator, giving 1 + 32 = 33 bytes.
  EXPECT_EQ(placeholder_of(r, "bob")->substr(0, 1), "_");
  EXPECT_EQ(placeholder_of(r, "bob")->size(), 33u);
  EXPECT_EQ(placeholder_of(r, "anna")->substr(0, 6), "EMAIL_");
  // Spans follow text order, so index 2 is "anna". A type parsed from the name "Email" is the
  // built-in kind, not a custom label that happens to read the same.
  EXPECT_EQ(r.entities[2].entity_type.kind(), EntityKind::Email);
}

TEST(Anonymize, OffsetsCountBytesOfTheInput) {
  const std::string text = "\xC3\xA9 jo@x.org";
  const auto r = mask(make({EntityKind::Email}), text);
  ASSERT_EQ(r.entities.size(), 1u);
  // The accented letter is two bytes in UTF-8 and the space one, so the address starts at 3, not
  // at 2 as a count of characters would give.
  EXPECT_EQ(r.entities[0].start, 3u);
  EXPECT_EQ(r.entities[0].end, 3u + 8u);
}

TEST(Anonymize, GluedOccurrenceOfADetectedValueIsMaskedToo) {
  const std::string text = "123-45-6789 and x123-45-6789y";
  const auto r = mask(make({EntityKind::Ssn}), text);
  // Only the free-standing number is reported as an entity, yet the copy between "x" and "y" is
  // replaced as well. The span list therefore does not cover every replaced place in the masked
  // text.
  ASSERT_EQ(r.entities.size(), 1u);
  const std::string& p = r.mapping.at(0).placeholder;
  EXPECT_EQ(r.anonymized_text, p + " and x" + p + "y");
}

TEST(Anonymize, LabelComesFromTheLeftmostOccurrence) {
  const std::string text = "bob a@b.cc a@b.cc";
  CustomEntities custom{{EntityType::custom("who"), {"a@b.cc x"}}};
  CustomEntities first{{EntityType::custom("who"), {"a@b.cc"}}};
  // The custom occurrence at 4 loses to the pattern match there.
  const auto r = mask(make({EntityKind::Email}), text, &first);
  EXPECT_EQ(placeholder_of(r, "a@b.cc")->substr(0, 6), "EMAIL_");
}

TEST(Anonymize, TwoCallsDrawDifferentPlaceholders) {
  const Anonymizer a = make({EntityKind::Email});
  const auto r1 = mask(a, "a@b.cc");
  const auto r2 = mask(a, "a@b.cc");
  // The text and the Anonymizer are the same, so the difference can only come from the digits
  // drawn for each call.
  EXPECT_NE(r1.anonymized_text, r2.anonymized_text);
}

TEST(Anonymize, ValuesThatOccurInsidePlaceholdersOrOtherValuesNeverBreakThem) {
  const Anonymizer a = make(kAllTypes);
  const std::string text = "a 4 b1 mail ab@cd.ef, 4111 1111 1111 1111 and b1a@x.io 10.0.0.4";
  // Terms such as "a", "4", "b1" and "_" can also occur inside a placeholder's own label or
  // digits. The round trip holds only if neither direction replaces text within a placeholder
  // already put in.
  CustomEntities custom{{EntityType::custom("t"), {"a", "4", "b1", "1", "e", "_"}}};
  const auto r = mask(a, text, &custom);
  EXPECT_EQ(a.deanonymize(r.anonymized_text, r.mapping), text);
}

// Texts built from fragments that provoke every interaction: values inside
// hexadecimal digits, inside other values, glued to letters, repeated.
std::string random_text(std::mt19937& rng) {
  static const char* pieces[] = {"a@b.cc",
                                 "jo.doe@mail.example.org",
                                 "555-123-4567",
                                 "123-45-6789",
                                 "123456789",
                                 "4111 1111 1111 1111",
                                 "10.0.0.1",
                                 "999.1.2.3",
                                 "http://x.io/a?b=c",
                                 "https://e.com/",
                                 " ",
                                 ", ",
                                 "x",
                                 "4",
                                 "a",
                                 "b1",
                                 "\xC3\xA9",
                                 "\xD9\xA3",
                                 "_",
                                 "EMAIL_",
                                 "0123456789abcdef",
                                 "\n",
                                 "ab",
                                 "bob",
                                 "Bob",
                                 "URL"};
  std::string t;
  // Between 0 and 24 pieces, so the empty text is among the possible inputs.
  const int n = static_cast<int>(rng() % 25);
  for (int i = 0; i < n; ++i) t += pieces[rng() % std::size(pieces)];
  return t;
}

// The binding's form: each entity's type by its list, its value by its
// mapping entry, and the masked text made of exactly those placeholders.
TEST(Anonymize, CompactResultNamesEachEntitysTypeAndValueByIndex) {
  const std::string text = "Ann a@b.cc 555-123-4567 Bob a@b.cc Ann";
  CustomEntities custom{
      {EntityType::custom("name"), {"Ann"}}, {EntityType::custom("name"), {"Bob"}}, {EntityKind::Phone, {"a@b"}}};
  auto compact = make(kAllTypes).anonymize_compact(text, &custom);
  ASSERT_TRUE(compact.ok());
  const CompactAnonymizationResult& r = compact.value();
  const std::vector<std::pair<std::string, EntityType>> expected = {
      {"Ann", EntityType::custom("name")}, {"a@b.cc", EntityKind::Email}, {"555-123-4567", EntityKind::Phone},
      {"Bob", EntityType::custom("name")}, {"a@b.cc", EntityKind::Email}, {"Ann", EntityType::custom("name")}};
  ASSERT_EQ(r.detected.entities.size(), expected.size());
  ASSERT_EQ(r.mapping_index.size(), expected.size());
  ASSERT_EQ(r.placeholders.size(), 4u);
  ASSERT_EQ(r.values.size(), 4u);
  std::string rebuilt;
  std::size_t pos = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const EntitySpan& e = r.detected.entities[i];
    EXPECT_EQ(text.substr(e.start, e.end - e.start), expected[i].first);
    EXPECT_EQ(r.detected.type_of(e), expected[i].second) << i;
    EXPECT_EQ(r.values[r.mapping_index[i]], expected[i].first);
    // Copies the untouched text between the previous span and this one. The subtraction is
    // unsigned, so this depends on spans being in ascending order and not overlapping.
    rebuilt += text.substr(pos, e.start - pos);
    rebuilt += r.placeholders[r.mapping_index[i]];
    pos = e.end;
  }
  rebuilt += text.substr(pos);
  EXPECT_EQ(r.anonymized_text, rebuilt);
  EXPECT_EQ(r.placeholders[r.mapping_index[0]].substr(0, 5), "NAME_");
  EXPECT_EQ(r.placeholders[r.mapping_index[2]].substr(0, 6), "PHONE_");
}

TEST(AnonymizeProperty, RoundTripIsExactAndNoValueIsLeftInTheClear) {
  const Anonymizer a = make(kAllTypes);
  // The fixed seed, with plain remainders instead of library distributions, gives the same
  // sequence of texts on each run, so a failure can be repeated.
  std::mt19937 rng(2026);
  const std::vector<std::vector<std::string>> term_sets = {
      {}, {"a", "4", "b1"}, {"bob", "b", "ob"}, {"1", "ab", "x4"}, {"EMAIL_", "_"}, {"c", "cc", "ccc"}};
  for (int i = 0; i < 4000; ++i) {
    const std::string text = random_text(rng);
    // The two draws are independent, so the same term can be listed under both types, and either
    // list can be empty.
    CustomEntities custom{{EntityType::custom("t"), term_sets[rng() % term_sets.size()]},
                          {EntityKind::Phone, term_sets[rng() % term_sets.size()]}};
    const auto r = mask(a, text, &custom);
    ASSERT_EQ(a.deanonymize(r.anonymized_text, r.mapping), text) << text;
    ASSERT_EQ(r.mapping_index.size(), r.entities.size());
    for (std::size_t k = 0; k < r.entities.size(); ++k) {
      ASSERT_EQ(r.mapping.at(r.mapping_index[k]).value, r.entities[k].value) << text;
    }

    // Outside the placeholders, no detected value remains.
    std::string rest = r.anonymized_text;
    for (const auto& e : r.mapping) {
      // A marker byte is left in place of each placeholder, rather than nothing, so that the text
      // on its two sides cannot join into a value: "a", placeholder, "b" must not turn into "ab".
      for (std::size_t p; (p = rest.find(e.placeholder)) != std::string::npos;)
        rest.replace(p, e.placeholder.size(), "\x01");
    }
    for (const auto& e : r.mapping) {
      std::size_t from = 0;
      // Searches each stretch between markers for the value. For "x", marker, "y", the first pass
      // checks 0 to 1, then from is 2, no marker is found, and the tail up to 3 is checked.
      for (std::size_t cut; (cut = rest.find('\x01', from)) != std::string::npos || from < rest.size();
           from = cut + 1) {
        if (cut == std::string::npos) cut = rest.size();
        ASSERT_EQ(rest.substr(from, cut - from).find(e.value), std::string::npos)
            << "value " << e.value << " left in " << r.anonymized_text;
        if (cut == rest.size()) break;
      }
    }
  }
}

}  // namespace
}  // namespace textveil

namespace textveil {
namespace {

// Placeholders with their random digits cut off, in mapping order.
std::vector<std::string> labels_of(const StringList& placeholders) {
  // Random digits differ between any two calls, so results can be compared only by what precedes
  // them. Cutting 32 keeps the underscore, as in "EMAIL_".
  std::vector<std::string> out;
  for (std::size_t i = 0; i < placeholders.size(); ++i) {
    const std::string_view p = placeholders[i];
    out.emplace_back(p.substr(0, p.size() - 32));
  }
  return out;
}

// One result reused call after call, through texts with entities, without
// them, with terms and empty, holds what a fresh result would: nothing of
// an earlier call is left in it.
TEST(AnonymizeCompactInto, AReusedResultHoldsWhatAFreshOneWould) {
  const Anonymizer a = make(kAllTypes);
  const CustomEntities terms{{EntityType::custom("Project"), {"Falcon", "falcon"}}};
  struct Call {
    std::string text;
    const CustomEntities* custom;
  };
  const Call calls[] = {
      {"mail jane.doe@example.com or call 555-123-4567; see https://example.org/a", nullptr},
      {"nothing here at all", nullptr},
      {"Falcon at 10.0.0.1, card 4111 1111 1111 1111, ssn 123-45-6789", &terms},
      {"", &terms},
      {"a@b.cc a@b.cc and falcon", &terms},
      {"just x@y.zz", nullptr},
  };
  CompactAnonymizationResult reused;
  // The second round makes the first text follow the last one, so it too runs on a result that
  // already holds data.
  for (int round = 0; round < 2; ++round) {
    for (const Call& c : calls) {
      // The returned optional carries an error, so an empty one means success.
      ASSERT_FALSE(a.anonymize_compact_into(c.text, c.custom, kNoOutputLimit, reused).has_value());
      auto fresh = a.anonymize_compact(c.text, c.custom);
      ASSERT_TRUE(fresh.ok());
      const CompactAnonymizationResult& f = fresh.value();
      EXPECT_EQ(reused.detected.entities, f.detected.entities) << c.text;
      EXPECT_EQ(reused.detected.types, f.detected.types) << c.text;
      EXPECT_EQ(reused.detected.pattern_types, f.detected.pattern_types) << c.text;
      EXPECT_EQ(reused.mapping_index, f.mapping_index) << c.text;
      EXPECT_EQ(reused.values.joined(), f.values.joined()) << c.text;
      EXPECT_EQ(reused.values.size(), f.values.size()) << c.text;
      EXPECT_EQ(labels_of(reused.placeholders), labels_of(f.placeholders)) << c.text;
      Mapping mapping;
      for (std::size_t i = 0; i < reused.placeholders.size(); ++i) {
        mapping.push_back({std::string(reused.placeholders[i]), std::string(reused.values[i])});
      }
      // The masked texts of the two results cannot be compared directly because of their random
      // digits; restoring the input from the reused one checks its text and mapping together.
      EXPECT_EQ(restore_text(reused.anonymized_text, std::move(mapping)), c.text);
    }
  }
}

TEST(AnonymizeCompactInto, ATooLargeOutputFailsAsAFreshCallDoes) {
  const Anonymizer a = make(kAllTypes);
  CompactAnonymizationResult reused;
  ASSERT_FALSE(a.anonymize_compact_into("x@y.zz", nullptr, kNoOutputLimit, reused).has_value());
  // The input is only 15 bytes, but replacing the 6-byte address with "EMAIL_" and 32 digits makes
  // 9 + 38 = 47, above the limit of 20. The limit thus applies to the output, and the earlier call
  // makes sure the failure meets a result already in use.
  const auto error = a.anonymize_compact_into("mail x@y.zz now", nullptr, 20, reused);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->kind, EngineErrorKind::OutputTooLarge);
  const auto fresh = a.anonymize_compact("mail x@y.zz now", nullptr, 20);
  ASSERT_FALSE(fresh.ok());
  EXPECT_EQ(fresh.error().message(), error->message());
}

}  // namespace
}  // namespace textveil
