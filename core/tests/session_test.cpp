/*
 * Runs several calls on one session and checks the table of values and placeholders they share. A
 * value gets its placeholder when first seen or from the seed, and later calls reuse it, also
 * where their own detection finds nothing. Each call returns a mapping and entities for its own
 * text, while the session's mapping grows and serves deanonymize and the restorers. The last test
 * plays random conversations and checks these rules together after each turn.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "textveil/anonymizer.hpp"
#include "textveil/session.hpp"

namespace textveil {
namespace {

std::shared_ptr<const Anonymizer> make_anonymizer(std::vector<EntityType> types) {
  auto a = Anonymizer::create(types);
  EXPECT_TRUE(a.ok());
  return std::make_shared<const Anonymizer>(std::move(a).value());
}

// Gives the first match, or an empty string when the value is not in the mapping.
std::string placeholder_of(const Mapping& m, std::string_view value) {
  for (const MappingEntry& e : m) {
    if (e.value == value) return e.placeholder;
  }
  return {};
}

// `text` with every occurrence of `piece` replaced by a byte no value has.
std::string cut_out(std::string_view text, std::string_view piece) {
  std::string out;
  std::size_t from = 0;
  // The search goes on after the piece just found, so matches do not overlap. The piece must not
  // be empty, since an empty one would be found at the same place forever.
  for (std::size_t at; (at = text.find(piece, from)) != std::string_view::npos; from = at + piece.size()) {
    out.append(text, from, at - from);
    // The marker keeps the two sides apart; without it, text before and after a placeholder could
    // join into a value that was not there.
    out += '\x01';
  }
  out.append(text, from);
  return out;
}

AnonymizationResult mask(AnonymizerSession& s, std::string_view text, const CustomEntities* custom = nullptr) {
  auto r = s.anonymize(text, custom);
  EXPECT_TRUE(r.ok());
  return std::move(r).value();
}

TEST(Session, AValueKeepsItsFirstPlaceholderInLaterCalls) {
  AnonymizerSession s(make_anonymizer({EntityKind::Email, EntityKind::Url}), {});
  const auto one = mask(s, "mail ann@example.com");
  const auto two = mask(s, "again: ann@example.com, and bob@example.com");
  const std::string p = placeholder_of(one.mapping, "ann@example.com");
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(placeholder_of(two.mapping, "ann@example.com"), p);
  EXPECT_EQ(two.mapping.size(), 2u) << "the call's mapping holds this text's values only";
  // The placeholder stands where the address stood, after the seven bytes of "again: ".
  EXPECT_EQ(two.anonymized_text.find(p), 7u);
  EXPECT_EQ(s.mapping().size(), 2u);
  EXPECT_EQ(two.entities.size(), 2u);
}

TEST(Session, AnonymizeTextIsTheMaskedTextOfAnonymize) {
  AnonymizerSession s(make_anonymizer({EntityKind::Email, EntityKind::Phone}), {});
  const std::string text = "ann@example.com, call 555-123-4567; ann@example.com again";
  const auto masked = s.anonymize_text(text);
  ASSERT_TRUE(masked.ok());
  EXPECT_EQ(s.mapping().size(), 2u) << "the session keeps what the call drew";
  EXPECT_EQ(mask(s, text).anonymized_text, masked.value()) << "nothing new is drawn for the same text";
  EXPECT_EQ(s.deanonymize(masked.value()).value(), text);
  // The placeholders are already known here, so the limit also holds for a call that draws nothing
  // new.
  EXPECT_FALSE(s.anonymize_text(text, nullptr, 10).ok()) << "the output limit holds";
}

TEST(Session, ASeenValueIsMaskedInLaterTextsDetectedThereOrNot) {
  AnonymizerSession s(make_anonymizer({EntityKind::Email}), {});
  const CustomEntities names{{EntityType::custom("name"), {"Ann Lee"}}};
  const auto one = mask(s, "I am Ann Lee", &names);
  const std::string p = placeholder_of(one.mapping, "Ann Lee");
  // No names are passed this time. The stored value is matched as plain text without regard to
  // word ends, so "Ann Leeway" loses its first seven bytes and keeps "way".
  const auto three = mask(s, "Thanks, Ann Lee! Ann Leeway too.");
  EXPECT_EQ(three.anonymized_text, "Thanks, " + p + "! " + p + "way too.");
  EXPECT_TRUE(three.entities.empty()) << "entities are what this text's detection found";
  // Unlike the entities, the call's mapping does include values that only the session knew, so the
  // text can be restored from it.
  ASSERT_EQ(three.mapping.size(), 1u);
  EXPECT_EQ(three.mapping[0].value, "Ann Lee");
  EXPECT_EQ(s.deanonymize(three.anonymized_text).value(), "Thanks, Ann Lee! Ann Leeway too.");
}

TEST(Session, TheFirstTypeNamesTheValueWhateverDetectsItLater) {
  AnonymizerSession s(make_anonymizer({EntityKind::Email}), {});
  const CustomEntities contact{{EntityType::custom("contact"), {"Bob"}}};
  const CustomEntities name{{EntityType::custom("name"), {"Bob"}}};
  const auto one = mask(s, "Bob", &contact);
  const auto two = mask(s, "Bob", &name);
  // The label is the type's name in capitals, taken from the call that first met the value.
  EXPECT_EQ(one.mapping[0].placeholder.rfind("CONTACT_", 0), 0u);
  EXPECT_EQ(two.mapping[0].placeholder, one.mapping[0].placeholder);
  // The entity still reports the type found by the second call, though its placeholder carries the
  // first one's label.
  EXPECT_EQ(two.entities[0].entity_type, EntityType::custom("name"));
}

TEST(Session, ASeedGivesItsPlaceholdersToTheirValues) {
  const std::string k1 = "EMAIL_" + std::string(32, '1'), k2 = "EMAIL_" + std::string(32, '2');
  const std::string k3 = "OLD";
  const Mapping seed{{k1, "ann@example.com"}, {k2, "ann@example.com"}, {k3, "x"}, {k3, "bob@example.com"}};
  AnonymizerSession s(make_anonymizer({EntityKind::Email}), seed);
  const auto r = mask(s, "ann@example.com bob@example.com");
  EXPECT_EQ(r.anonymized_text, k1 + " " + k3) << "first key of a value; a key given twice keeps the later value";
  EXPECT_EQ(s.mapping().size(), 3u);
  // k2 is passed over when masking but must still restore, since older texts may contain it.
  EXPECT_EQ(s.deanonymize(k2 + " " + k3).value(), "ann@example.com bob@example.com");
}

TEST(Session, MappingFromGivesTheEntriesAddedAfterTheFirstOnes) {
  const std::string k1 = "EMAIL_" + std::string(32, '1');
  AnonymizerSession s(make_anonymizer({EntityKind::Email}), Mapping{{k1, "ann@example.com"}});
  mask(s, "ann@example.com bob@example.com");
  mask(s, "cy@example.com bob@example.com");
  const Mapping all = s.mapping();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(s.mapping_from(0), all);
  EXPECT_EQ(s.mapping_from(1), Mapping(all.begin() + 1, all.end())) << "the seed's entry comes first";
  EXPECT_EQ(s.mapping_from(2).size(), 1u);
  EXPECT_EQ(s.mapping_from(2)[0].value, "cy@example.com");
  // A start at or past the number of entries gives an empty mapping, not an error.
  EXPECT_TRUE(s.mapping_from(3).empty());
  EXPECT_TRUE(s.mapping_from(1000).empty());
}

TEST(Session, RestorerSeesPlaceholdersDrawnAfterItWasMade) {
  AnonymizerSession s(make_anonymizer({EntityKind::Email}), {});
  // Made while the table is still empty, so it can restore below only by reading the session's
  // live entries.
  Restorer restorer = s.restorer();
  const auto r = mask(s, "to ann@example.com");
  EXPECT_EQ(restorer.restore(r.anonymized_text).value(), "to ann@example.com");
  // The same restorer also takes text as a stream, where end() gives out what write held back.
  EXPECT_EQ(restorer.write(r.anonymized_text).value() + restorer.end().value(), "to ann@example.com");
}

// Placeholders of a type named with digits restore through the session's
// own table too, glued to each other or not.
TEST(Session, DigitLabelsRestore) {
  AnonymizerSession s(make_anonymizer({EntityKind::Email}), {});
  const CustomEntities codes{{EntityType::custom("2fa"), {"123456", "654321"}}};
  // The first twelve digits are both codes in a row, so their placeholders touch and restoring
  // must tell where one ends and the next begins.
  const std::string text = "codes 123456654321 and 123456, mail a@b.co";
  const auto r = mask(s, text, &codes);
  EXPECT_EQ(r.anonymized_text.find("123456"), std::string::npos);
  EXPECT_EQ(s.deanonymize(r.anonymized_text).value(), text);
  EXPECT_EQ(s.restorer().restore(r.anonymized_text).value(), text);
}

// A conversation of random turns: each turn restores with its own mapping
// and with the session's, no value seen so far stands in the clear, and a
// value keeps one placeholder throughout.
TEST(SessionProperty, TurnsRoundTripAndKeepOnePlaceholderPerValue) {
  std::mt19937 rng(5);
  const char* pool[] = {"ann@example.com",  "bob@example.org", "10.0.0.1",        "Ann", "Lee", "555-123-4567", "x",
                        "ann@example.comx", "Ann Lee",         "\xF0\x9F\x98\x80"};
  for (int conversation = 0; conversation < 200; ++conversation) {
    AnonymizerSession s(make_anonymizer({EntityKind::Email, EntityKind::IpAddress, EntityKind::Phone}), {});
    std::map<std::string, std::string> first;  // value -> placeholder
    for (int turn = 0; turn < 4; ++turn) {
      std::string text;
      // The 10 must equal the size of the pool. About half the words get no space after them,
      // which glues values together.
      for (int w = 0; w < 6; ++w) text += std::string(pool[rng() % 10]) + (rng() % 2 ? " " : "");
      // Indexes 3 and 4 are Ann and Lee, so reordering the pool changes which names are passed as
      // terms.
      CustomEntities custom{{EntityType::custom("name"), {pool[3 + rng() % 2]}}};
      const auto r = mask(s, text, &custom);
      ASSERT_EQ(restore_text(r.anonymized_text, r.mapping), text);
      ASSERT_EQ(s.deanonymize(r.anonymized_text).value(), text);
      ASSERT_EQ(r.mapping_index.size(), r.entities.size());
      for (std::size_t k = 0; k < r.entities.size(); ++k) {
        // mapping_index runs in parallel with the entities: entry k gives the place in the mapping
        // of entity k's value.
        ASSERT_EQ(r.mapping.at(r.mapping_index[k]).value, r.entities[k].value) << text;
      }
      for (const MappingEntry& e : r.mapping) {
        // emplace leaves an existing entry alone, so the iterator leads to the placeholder from
        // the turn where the value was first seen.
        auto [it, inserted] = first.emplace(e.value, e.placeholder);
        ASSERT_EQ(it->second, e.placeholder) << e.value;
      }
      for (const auto& [value, placeholder] : first) {
        std::string rest = r.anonymized_text;
        // With the known placeholders cut out, a match can lie only in text left unmasked, not
        // inside a placeholder or across its edge.
        for (const auto& [v, p] : first) rest = cut_out(rest, p);
        ASSERT_EQ(rest.find(value), std::string::npos) << value << " left in " << r.anonymized_text;
      }
    }
  }
}

}  // namespace
}  // namespace textveil
