// What masking does with the values of terms under each TermMatching: in
// the text between entities a value is masked again, glued to letters
// only when some entity of it was not a term's whole-word match; a
// session keeps that rule for the value in later calls.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "textveil/anonymizer.hpp"
#include "textveil/session.hpp"

namespace textveil {
namespace {

constexpr TermMatching kExact{};
constexpr TermMatching kWholeWords{true, false};
constexpr TermMatching kIgnoreCase{false, true};
constexpr TermMatching kBoth{true, true};

std::shared_ptr<const Anonymizer> make_anonymizer(std::vector<EntityType> types, TermMatching matching) {
  auto a = Anonymizer::create(types, matching);
  EXPECT_TRUE(a.ok());
  return std::make_shared<const Anonymizer>(std::move(a).value());
}

std::string labels_only(const std::string& masked) {
  static const std::regex placeholder("([A-Z]+)_[0-9a-f]{32}");
  return std::regex_replace(masked, placeholder, "<$1>");
}

struct MaskCase {
  const char* name;
  TermMatching matching;
  std::vector<EntityType> types;
  std::vector<std::string> terms;
  std::string text;
  std::string masked;  // placeholders as <LABEL>
  std::size_t values;  // mapping entries
};

const std::vector<MaskCase>& mask_cases() {
  static const std::vector<MaskCase> cases = {
      {"exact: a value glued inside a longer word is masked",
       kExact,
       {},
       {"Sam"},
       "Sam and Samsung",
       "<T> and <T>sung",
       1},
      {"whole words: a detected value glued inside a longer word is not",
       kWholeWords,
       {},
       {"Sam"},
       "Sam and Samsung",
       "<T> and Samsung",
       1},
      {"whole words: nor one glued after a word",
       kWholeWords,
       {},
       {"123-45-6789"},
       "123-45-6789 and x123-45-6789y",
       "<T> and x123-45-6789y",
       1},
      {"whole words: a value a pattern found too is masked glued, as pattern values are",
       kWholeWords,
       {EntityKind::Ssn},
       {"123-45-6789"},
       "123-45-6789 and x123-45-6789y",
       "<SSN> and x<SSN>y",
       1},
      {"whole words: a glued occurrence next to an entity is judged by the entity's character",
       kWholeWords,
       {EntityKind::Email},
       {"ann"},
       "ann mail ann@x.io annann@x.io",
       "<T> mail <EMAIL> <EMAIL>",
       3},
      {"ignore case: each spelling its own value",
       kIgnoreCase,
       {},
       {"jane"},
       "Jane, JANE and Jane",
       "<T>, <T> and <T>",
       2},
      {"ignore case: the Kelvin sign's spelling masked whole",
       kIgnoreCase,
       {},
       {"kb"},
       "\u212AB and KB",
       "<T> and <T>",
       2},
      {"both: spellings inside longer words stay", kBoth, {}, {"sam"}, "Sam, SAMSUNG, sam.", "<T>, SAMSUNG, <T>.", 2},
  };
  return cases;
}

TEST(TermMasking, OneOffMasksEachValueByItsRule) {
  for (const MaskCase& c : mask_cases()) {
    const auto anonymizer = make_anonymizer(c.types, c.matching);
    const CustomEntities terms = {{EntityType::custom("T"), c.terms}};
    auto r = anonymizer->anonymize(c.text, &terms);
    ASSERT_TRUE(r.ok()) << c.name;
    EXPECT_EQ(labels_only(r.value().anonymized_text), c.masked) << c.name;
    EXPECT_EQ(r.value().mapping.size(), c.values) << c.name;
    EXPECT_EQ(anonymizer->deanonymize(r.value().anonymized_text, r.value().mapping), c.text) << c.name;
  }
}

// A session's first call masks as a one-off call does; in a later call
// without the terms, each value is masked again by the rule it came with.
TEST(TermMasking, SessionKeepsEachValuesRuleInLaterCalls) {
  for (const MaskCase& c : mask_cases()) {
    AnonymizerSession session(make_anonymizer(c.types, c.matching), {});
    const CustomEntities terms = {{EntityType::custom("T"), c.terms}};
    auto first = session.anonymize(c.text, &terms);
    ASSERT_TRUE(first.ok()) << c.name;
    EXPECT_EQ(labels_only(first.value().anonymized_text), c.masked) << c.name;
    auto later = session.anonymize_text(c.text);
    ASSERT_TRUE(later.ok()) << c.name;
    EXPECT_EQ(later.value(), first.value().anonymized_text) << c.name;
  }
}

TEST(TermMasking, SessionValueFromAWholeWordTermStaysAWholeWordOnly) {
  const CustomEntities terms = {{EntityType::custom("T"), {"Sam"}}};
  struct Case {
    TermMatching matching;
    std::string later;
  };
  const Mapping seed = {{"V_1", "x"}};
  for (const Case& c : {Case{kWholeWords, "Samsung and <T>"}, Case{kExact, "<T>sung and <T>"}}) {
    AnonymizerSession session(make_anonymizer({}, c.matching), seed);
    ASSERT_TRUE(session.anonymize("Sam", &terms).ok());
    // A call refused once its values are drawn rebuilds the session; the
    // rule must survive that.
    const CustomEntities other = {{EntityType::custom("T"), {"Bob"}}};
    auto refused = session.anonymize("Bob " + std::string(24, 'x'), &other, 60);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, EngineErrorKind::OutputTooLarge);
    auto later = session.anonymize_text("Samsung and Sam");
    ASSERT_TRUE(later.ok());
    EXPECT_EQ(labels_only(later.value()), c.later) << c.matching.whole_words;
  }
}

TEST(TermMasking, SeedValuesAreMaskedGluedWhateverTheMatching) {
  const Mapping seed = {{"S_1", "Sam"}};
  AnonymizerSession session(make_anonymizer({}, kBoth), seed);
  auto later = session.anonymize_text("Samsung");
  ASSERT_TRUE(later.ok());
  EXPECT_EQ(later.value(), "S_1sung");
}

// Other spellings of a term's value are found by the term alone: a later
// call that passes it masks them, one that does not masks only the
// spellings the session has seen.
TEST(TermMasking, ASessionMasksAnotherSpellingOnlyWhereTheTermIsGiven) {
  AnonymizerSession session(make_anonymizer({}, kIgnoreCase), {});
  const CustomEntities terms = {{EntityType::custom("T"), {"jane"}}};
  ASSERT_TRUE(session.anonymize("Jane", &terms).ok());
  auto without = session.anonymize_text("Jane and JANE");
  ASSERT_TRUE(without.ok());
  EXPECT_EQ(labels_only(without.value()), "<T> and JANE");
  auto with = session.anonymize_text("Jane and JANE", &terms);
  ASSERT_TRUE(with.ok());
  EXPECT_EQ(labels_only(with.value()), "<T> and <T>");
  EXPECT_EQ(session.mapping().size(), 2u);
}

}  // namespace
}  // namespace textveil
