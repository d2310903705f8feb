/*
 * Masks a list of strings as one document and checks that a value found in one string is masked in
 * the others, while no entity runs over the point where two strings meet. The mask helper makes
 * the call, cuts the joined masked text back into strings and pairs placeholders with values in a
 * Mapping. The tests compare or restore those strings, or call the same session again to see what
 * it kept. Calls that are expected to fail go to the session directly, because the helper expects
 * success.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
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

struct Masked {
  std::vector<std::string> strings;
  Mapping mapping;
  DocumentMaskingResult document;
};

Masked mask(AnonymizerSession& s, const std::vector<std::string_view>& strings, const CustomEntities* terms = nullptr,
            std::size_t max_output_bytes = kNoOutputLimit) {
  auto r = s.anonymize_document(strings, terms, max_output_bytes);
  // EXPECT and not ASSERT: a failed ASSERT returns without a value, which a function with a result
  // cannot do.
  EXPECT_TRUE(r.ok());
  Masked m;
  m.document = std::move(r).value();
  const std::string& text = m.document.masked.anonymized_text;
  std::size_t begin = 0;
  // The ends are offsets into the one masked text, so each string begins where the previous one
  // ended; an empty string repeats the end before it.
  for (const std::size_t end : m.document.masked_ends) {
    m.strings.push_back(text.substr(begin, end - begin));
    begin = end;
  }
  for (std::size_t i = 0; i < m.document.masked.placeholders.size(); ++i) {
    m.mapping.push_back(
        MappingEntry{std::string(m.document.masked.placeholders[i]), std::string(m.document.masked.values[i])});
  }
  return m;
}

TEST(SessionDocument, AValueFoundInALaterStringIsMaskedInEarlierOnesWithOnePlaceholder) {
  AnonymizerSession s(make_anonymizer({EntityKind::Ssn}), {});
  // The number is detected only in the second string; in the first it is
  // glued to letters, so only the document's values find it there.
  const std::vector<std::string_view> input{"id123-45-6789", "ssn 123-45-6789", "no value"};
  const auto m = mask(s, input);
  ASSERT_EQ(m.mapping.size(), 1u);
  const std::string& p = m.mapping[0].placeholder;
  EXPECT_EQ(m.strings, (std::vector<std::string>{"id" + p, "ssn " + p, "no value"}));
  ASSERT_EQ(m.document.masked.detected.entities.size(), 1u);
  // Index 1 is the second string: the copy in the first string is masked but is not listed as an
  // entity.
  EXPECT_EQ(m.document.string_of_entity, (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(m.document.masked.detected.entities[0].start, 4u) << "offsets are into the entity's own string";
  for (std::size_t i = 0; i < m.strings.size(); ++i) EXPECT_EQ(restore_text(m.strings[i], m.mapping), input[i]);
}

TEST(SessionDocument, NoEntityCrossesAStringsEnd) {
  AnonymizerSession s(make_anonymizer({EntityKind::Email, EntityKind::Url}), {});
  const CustomEntities terms{{EntityType::custom("NAME"), {"Ann Lee"}}};
  const auto m = mask(s, {"https://x.example.com/p", "?q=1", "ann", "@example.com", "Ann", " Lee"}, &terms);
  EXPECT_EQ(m.strings[1], "?q=1");
  EXPECT_EQ(m.strings[2], "ann");
  EXPECT_EQ(m.strings[3], "@example.com");
  EXPECT_EQ(m.strings[4], "Ann");
  EXPECT_EQ(m.strings[5], " Lee");
  ASSERT_EQ(m.mapping.size(), 1u);
  EXPECT_EQ(m.mapping[0].value, "https://x.example.com/p");
}

TEST(SessionDocument, TheSessionKeepsTheDocumentsPlaceholdersForLaterCalls) {
  AnonymizerSession s(make_anonymizer({EntityKind::Email}), {});
  const auto first = s.anonymize("from bob@example.com");
  ASSERT_TRUE(first.ok());
  const auto m = mask(s, {"bob@example.com", "ann@example.com", ""});
  EXPECT_EQ(m.strings[0], first.value().mapping[0].placeholder) << "a value the session had keeps its placeholder";
  EXPECT_EQ(m.strings[2], "");
  EXPECT_EQ(m.mapping.size(), 2u);
  const auto later = s.anonymize("ann@example.com");
  ASSERT_TRUE(later.ok());
  EXPECT_EQ(later.value().anonymized_text, m.strings[1]);
}

TEST(SessionDocument, AStringPastTheLimitFailsAndLeavesTheSessionAsItWas) {
  AnonymizerSession s(make_anonymizer({EntityKind::Email}), {});
  const std::string big(200, 'x');
  auto r = s.anonymize_document(std::vector<std::string_view>{"ann@example.com", big}, nullptr, 100);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, EngineErrorKind::OutputTooLarge);
  // A placeholder longer than its value pushes the first string past the limit.
  auto grown = s.anonymize_document(std::vector<std::string_view>{"ann@example.com", "b@example.com"}, nullptr, 30);
  // The two addresses take 15 and 13 bytes, 28 in all and under the limit of 30, so only the
  // masked form can exceed it.
  ASSERT_FALSE(grown.ok());
  EXPECT_TRUE(s.mapping().empty());
}

}  // namespace
}  // namespace textveil
