#include "textveil/detector.hpp"

#include <gtest/gtest.h>

#include <random>

namespace textveil {
namespace {

EntityDetector make(std::vector<EntityType> types) {
  auto d = EntityDetector::create(types);
  EXPECT_TRUE(d.ok());
  return std::move(d).value();
}

struct Span {
  EntityKind kind;
  std::string custom_name;
  std::uint64_t start, end;
  friend bool operator==(const Span&, const Span&) = default;
};
std::ostream& operator<<(std::ostream& o, const Span& s) {
  return o << static_cast<int>(s.kind) << s.custom_name << "[" << s.start << "," << s.end << ")";
}

std::vector<Span> spans(const std::vector<DetectedEntity>& es, std::string_view text) {
  std::vector<Span> out;
  for (const auto& e : es) {
    EXPECT_EQ(e.value, text.substr(e.start, e.end - e.start));
    out.push_back({e.entity_type.kind(), e.entity_type.custom_name(), e.start, e.end});
  }
  return out;
}

TEST(DetectorConstruction, AnyCustomTypeFails) {
  const std::vector<std::vector<EntityType>> lists = {
      {EntityType::custom("person")},
      {EntityKind::Email, parse_entity_type("creditcard")},
      {parse_entity_type(""), EntityKind::Url},
  };
  for (const auto& l : lists) {
    auto d = EntityDetector::create(l);
    ASSERT_FALSE(d.ok());
    EXPECT_EQ(d.error().message(), "Invalid entity type: Custom entity types don't use regex patterns");
  }
}

TEST(DetectorConstruction, TypeListedTwiceActsOnce) {
  const EntityDetector d = make({EntityKind::Email, EntityKind::Email, EntityKind::Phone});
  EXPECT_EQ(d.types().size(), 2u);
  const std::string text = "a@b.cc 555-123-4567";
  EXPECT_EQ(d.detect(text, nullptr).size(), 2u);
}

TEST(DetectorConstruction, EmptyListFindsOnlyCustomTerms) {
  const EntityDetector d = make({});
  const std::string text = "a@b.cc bob";
  EXPECT_TRUE(d.detect(text, nullptr).empty());
  CustomEntities custom{{EntityType::custom("person"), {"bob"}}};
  EXPECT_EQ(spans(d.detect(text, &custom), text), (std::vector<Span>{{EntityKind::Custom, "person", 7, 10}}));
}

TEST(DetectorOverlap, EarlierStartWinsAndTheMoreSpecificPatternBreaksTies) {
  {
    const EntityDetector d = make({EntityKind::Phone, EntityKind::Ssn});
    const std::string text = "123-456789";
    EXPECT_EQ(spans(d.detect(text, nullptr), text), (std::vector<Span>{{EntityKind::Ssn, "", 0, 10}}));
  }
  {
    // Phone matches 192.168 at the same start; in either list order the
    // whole address wins, so nothing of it stays in the clear.
    const std::string text = "192.168.1.1";
    EXPECT_EQ(spans(make({EntityKind::IpAddress, EntityKind::Phone}).detect(text, nullptr), text),
              (std::vector<Span>{{EntityKind::IpAddress, "", 0, 11}}));
    EXPECT_EQ(spans(make({EntityKind::Phone, EntityKind::IpAddress}).detect(text, nullptr), text),
              (std::vector<Span>{{EntityKind::IpAddress, "", 0, 11}}));
    EXPECT_EQ(make({EntityKind::Phone, EntityKind::Email, EntityKind::IpAddress}).types(),
              (std::vector<EntityType>{EntityKind::Email, EntityKind::IpAddress, EntityKind::Phone}));
  }
}

TEST(DetectorCustomTerms, OccurrencesOverlapThenTheFilterKeepsTheEarliest) {
  const EntityDetector d = make({});
  const EntityType t = EntityType::custom("T");
  struct Case {
    std::vector<std::string> terms;
    std::string text;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> expected;
  };
  const Case cases[] = {
      {{"aa"}, "aaaa", {{0, 2}, {2, 4}}},
      {{"\xC3\xA9\xC3\xA9"}, "\xC3\xA9\xC3\xA9\xC3\xA9", {{0, 4}}},
      {{"ana"}, "bananas", {{1, 4}}},
      {{"ana"}, "BANANAS", {}},
      {{""}, "abc", {}},
      {{"b", "abc"}, "abc", {{0, 3}}},
      {{"bc", "abcd"}, "xabcd", {{1, 5}}},
      // Short and long terms are searched apart; the list order still decides.
      {{"bob", "bobby"}, "bobby", {{0, 3}}},
      {{"bobby", "bob"}, "bobby", {{0, 5}}},
      {{"anna", "nnab"}, "annab", {{0, 4}}},
  };
  for (const auto& c : cases) {
    CustomEntities custom{{t, c.terms}};
    std::vector<std::pair<std::uint64_t, std::uint64_t>> got;
    for (const auto& e : d.detect(c.text, &custom)) got.emplace_back(e.start, e.end);
    EXPECT_EQ(got, c.expected) << c.text;
  }
}

TEST(DetectorCustomTerms, TiesGoToPatternsThenEntryOrderThenListOrder) {
  const EntityDetector d = make({EntityKind::Email});
  const std::string text = "bob a@b.cc";
  CustomEntities custom{
      {EntityType::custom("first"), {"zzz", "bob"}},
      {EntityType::custom("second"), {"bob", "a@b.cc"}},
      {EntityKind::Email, {"bob x"}},
  };
  EXPECT_EQ(spans(d.detect(text, &custom), text),
            (std::vector<Span>{{EntityKind::Custom, "first", 0, 3}, {EntityKind::Email, "", 4, 10}}));
  // The same type twice: both lists are searched.
  CustomEntities twice{{EntityKind::Email, {"bob"}}, {EntityKind::Email, {"cc"}}};
  const std::string t2 = "bob cc";
  EXPECT_EQ(spans(make({}).detect(t2, &twice), t2),
            (std::vector<Span>{{EntityKind::Email, "", 0, 3}, {EntityKind::Email, "", 4, 6}}));
}

TEST(DetectorResult, SortedNonOverlappingOnCharacterBoundariesWithExactValues) {
  const EntityDetector d = make({EntityKind::Email, EntityKind::Phone, EntityKind::Ssn, EntityKind::CreditCard,
                                 EntityKind::IpAddress, EntityKind::Url});
  static const char* units[] = {"1", "2", "-", ".", " ", "@", "a", "b", "x", "http://", "\u00E9", "\u0663", "ab"};
  std::mt19937 rng(5);
  CustomEntities custom{{EntityType::custom("c"), {"ab", "b1", "\u00E9a"}}};
  for (int i = 0; i < 2000; ++i) {
    std::string text;
    const int len = static_cast<int>(rng() % 60);
    for (int k = 0; k < len; ++k) text += units[rng() % std::size(units)];
    const auto es = d.detect(text, &custom);
    std::uint64_t last_end = 0;
    for (const auto& e : es) {
      ASSERT_GE(e.start, last_end) << text;
      ASSERT_LT(e.start, e.end);
      ASSERT_EQ(e.value, text.substr(e.start, e.end - e.start));
      ASSERT_TRUE(e.start == text.size() || (static_cast<unsigned char>(text[e.start]) & 0xC0) != 0x80);
      ASSERT_TRUE(e.end == text.size() || (static_cast<unsigned char>(text[e.end]) & 0xC0) != 0x80);
      last_end = e.end;
    }
  }
}

}  // namespace
}  // namespace textveil
