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
  const Mapping chain{{"aaaa", std::string(3000, 'b')},
                      {"bbb", std::string(2000, 'c')},
                      {"cc", std::string(1000, 'd')},
                      {"d", std::string(1000, 'e')}};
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

// A session call that cannot fit leaves the session as it was: no value
// of it keeps a placeholder, and later calls draw as before.
TEST(OutputLimit, ASessionCallRefusedLeavesTheSessionAsItWas) {
  AnonymizerSession session(make_anonymizer(), Mapping{{"K_1", "kept@example.com"}});
  const CustomEntities terms = {{EntityType::custom("P"), {"Jane"}}};
  const std::string text = "Jane ann@example.com kept@example.com";
  const std::size_t size = session.anonymize(text, &terms).value().anonymized_text.size();
  AnonymizerSession fresh(make_anonymizer(), Mapping{{"K_1", "kept@example.com"}});
  EXPECT_FALSE(fresh.anonymize(text, &terms, size - 1).ok());
  EXPECT_FALSE(fresh.anonymize_text(text, &terms, size - 1).ok());
  EXPECT_EQ(fresh.mapping(), (Mapping{{"K_1", "kept@example.com"}}));
  auto masked = fresh.anonymize_text("xJanex kept@example.com", nullptr);
  ASSERT_TRUE(masked.ok());
  EXPECT_EQ(masked.value(), "xJanex K_1") << "Jane is no value of the session";
  EXPECT_TRUE(fresh.anonymize(text, &terms, size).ok());
  EXPECT_EQ(fresh.mapping().size(), 3u);
}

// Millions of matches fail as soon as their placeholders alone pass the
// limit: detection gives up, and nothing is drawn.
TEST(OutputLimit, DetectionGivesUpOnceThePlaceholdersAlonePassTheLimit) {
  const auto anonymizer = make_anonymizer();
  const CustomEntities terms = {{EntityType::custom("P"), {"x"}}};
  const std::string text(1000, 'x');
  const std::size_t one = std::string("P_").size() + 32;
  const std::size_t calls_floor = 10 * one;
  int asked = 0;
  auto detected =
      anonymizer->detector().detect_spans(text, &terms, DetectionLimits{0, calls_floor, [&](const EntityType&) {
                                                                          ++asked;
                                                                          return one;
                                                                        }});
  ASSERT_FALSE(detected.ok());
  EXPECT_TRUE(refused(detected.error()));
  EXPECT_EQ(asked, 2) << "once per type (the pattern and the list)";
  EXPECT_FALSE(anonymizer->anonymize(text, &terms, 1000 * one - 1).ok());
  EXPECT_TRUE(anonymizer->anonymize(text, &terms, 1000 * one).ok());
  AnonymizerSession session(anonymizer, Mapping{{"X", "x"}});
  EXPECT_TRUE(session.anonymize_text(text, &terms, 1000).ok()) << "a seeded key shorter than any drawn one";
}

// A walk begun at `from` is the whole text's walk after an entity that
// ended there: the text before is context.
TEST(DetectionFrom, TheWalkBeginsWhereAskedWithTheTextBeforeAsContext) {
  const auto anonymizer = make_anonymizer();
  const CustomEntities terms = {{EntityType::custom("P"), {"ab", "bc"}}};
  const std::string text = "xann@example.com abc";
  const auto spans = [&](std::uint64_t from) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
    const auto detected = anonymizer->detector().detect_spans(text, &terms, DetectionLimits{from});
    for (const EntitySpan& e : detected.value().entities) out.emplace_back(e.start, e.end);
    return out;
  };
  using Spans = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
  EXPECT_EQ(spans(0), (Spans{{0, 16}, {17, 19}}));
  EXPECT_EQ(spans(1), (Spans{{17, 19}})) << "no e-mail begins after the x: \\b sees it";
  EXPECT_EQ(spans(18), (Spans{{18, 20}}));
}

}  // namespace
}  // namespace textveil
