#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "textveil/anonymizer.hpp"
#include "textveil/restorer.hpp"
#include "textveil/session.hpp"

namespace textveil {
namespace {

std::shared_ptr<const Anonymizer> make_anonymizer() {
  auto a = Anonymizer::create(std::vector<EntityType>{EntityKind::Email});
  EXPECT_TRUE(a.ok());
  return std::make_shared<const Anonymizer>(std::move(a).value());
}

bool refused(const EngineError& e) { return e.kind == EngineErrorKind::OutputTooLarge; }

// Each restoring way, with a limit: exactly the output's size passes, one
// byte less is refused. The mappings take the shape path, the one pass by
// length, and the sequential rule (an empty key, a chain).
TEST(OutputLimit, RestoringPassesAtTheSizeAndRefusesOneByteLess) {
  const std::string shaped = "EMAIL_" + std::string(32, 'a');
  const struct {
    const char* name;
    std::string text;
    Mapping mapping;
  } cases[] = {
      {"shaped keys", "to " + shaped + " and " + shaped, {{shaped, std::string(1000, 'v')}}},
      {"keys by length", "K1 K2 K1", {{"K1", "value one"}, {"K2", ""}}},
      {"an empty key", "abc", {{"", "--"}}},
      // Each step of the rule longer than the last: the limit holds for every step.
      {"a chain", "aaaa", {{"aaaa", "bbbbb"}, {"bbb", "ccccc"}, {"cc", "ddd"}}},
  };
  const auto anonymizer = make_anonymizer();
  for (const auto& c : cases) {
    const std::string whole = restore_text(c.text, c.mapping);
    auto at = anonymizer->deanonymize(c.text, Mapping(c.mapping), whole.size());
    ASSERT_TRUE(at.ok()) << c.name;
    EXPECT_EQ(at.value(), whole) << c.name;
    auto under = anonymizer->deanonymize(c.text, Mapping(c.mapping), whole.size() - 1);
    ASSERT_FALSE(under.ok()) << c.name;
    EXPECT_TRUE(refused(under.error())) << c.name;
    EXPECT_EQ(under.error().message(), "Output too large: the result would be longer than " +
                                           std::to_string(whole.size() - 1) + " bytes of UTF-8");

    Restorer r = Restorer::compile(c.mapping, whole.size() - 1);
    EXPECT_FALSE(r.restore(c.text).ok()) << c.name;
    auto written = r.write(c.text);
    ASSERT_TRUE(written.ok()) << c.name;
    auto rest = r.end();
    EXPECT_TRUE(!rest.ok() || written.value().size() + rest.value().size() == whole.size()) << c.name;
    EXPECT_EQ(Restorer::compile(c.mapping, whole.size()).restore(c.text).value(), whole) << c.name;
  }
}

// Outputs that would take gigabytes are refused before they are built (a
// build would run out of memory or time here).
TEST(OutputLimit, ExplodingOutputsAreRefusedUpFront) {
  const auto anonymizer = make_anonymizer();
  const Mapping chain{{"aaaa", std::string(3000, 'b')}, {"bbb", std::string(2000, 'c')},
                      {"cc", std::string(1000, 'd')}, {"d", std::string(1000, 'e')}};
  auto restored = anonymizer->deanonymize(std::string(4000, 'a'), Mapping(chain), 1 << 20);
  ASSERT_FALSE(restored.ok());
  EXPECT_TRUE(refused(restored.error()));

  const CustomEntities huge_label{{EntityType::custom(std::string(1 << 20, 'N')), {"a"}}};
  auto masked = anonymizer->anonymize(std::string(10000, 'a'), &huge_label, 1 << 24);
  ASSERT_FALSE(masked.ok());
  EXPECT_TRUE(refused(masked.error()));

  AnonymizerSession session(anonymizer, {});
  auto turn = session.anonymize(std::string(10000, 'a'), &huge_label, 1 << 24);
  EXPECT_FALSE(turn.ok());
  auto after = session.anonymize("a@b.co");
  ASSERT_TRUE(after.ok()) << "the session keeps working";
  EXPECT_EQ(session.deanonymize(after.value().anonymized_text).value(), "a@b.co");
}

TEST(OutputLimit, MaskingPassesAtTheSizeAndRefusesOneByteLess) {
  const auto anonymizer = make_anonymizer();
  const std::string text = "write to ann@example.com, xann@example.comx";
  const std::size_t size = anonymizer->anonymize(text).value().anonymized_text.size();
  EXPECT_TRUE(anonymizer->anonymize(text, nullptr, size).ok());
  EXPECT_FALSE(anonymizer->anonymize(text, nullptr, size - 1).ok());
  EXPECT_FALSE(anonymizer->anonymize("no entities", nullptr, 5).ok());
}

}  // namespace
}  // namespace textveil
