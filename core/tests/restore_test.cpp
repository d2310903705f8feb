#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "restoring/restore.hpp"
#include "support/key_words.hpp"
#include "textveil/anonymizer.hpp"

namespace textveil {
namespace {

struct Case {
  const char* name;
  std::string text;
  Mapping mapping;
  std::string expected;
};

TEST(RestoreRule, RuleCases) {
  const Case cases[] = {
      {"empty mapping", "keep EMAIL_x", {}, "keep EMAIL_x"},
      {"empty text", "", {{"K", "v"}}, ""},
      {"three occurrences", "K K K", {{"K", "v"}}, "v v v"},
      {"unknown placeholder stays", "A B", {{"A", "1"}}, "1 B"},
      {"case-sensitive", "abc ABC", {{"abc", "x"}}, "x ABC"},
      {"empty key before every character and at the end", "a\xC3\xA9", {{"", "-"}}, "-a-\xC3\xA9-"},
      {"empty key on empty text", "", {{"", "v"}}, "v"},
      {"longer key first, then the shorter searches its value", "aab", {{"a", "1"}, {"ab", "xa"}}, "1x1"},
      {"value holding its own key inserted once per occurrence", "k k", {{"k", "kk"}}, "kk kk"},
      {"later duplicate key wins", "K", {{"K", "1"}, {"K", "2"}}, "2"},
      {"later duplicate of a placeholder-shaped key wins",
       "x EMAIL_0123456789abcdef0123456789abcdef y",
       {{"EMAIL_0123456789abcdef0123456789abcdef", "1"}, {"EMAIL_0123456789abcdef0123456789abcdef", "2"}},
       "x 2 y"},
      {"placeholder-shaped keys sharing a tail",
       "EMAIL_0123456789abcdef0123456789abcdef PHONE_0123456789abcdef0123456789abcdef",
       {{"EMAIL_0123456789abcdef0123456789abcdef", "a"}, {"PHONE_0123456789abcdef0123456789abcdef", "b"}},
       "a b"},
      {"keys of a masked text",
       "to EMAIL_0 and PHONE_1.",
       {{"EMAIL_0", "a@b.cc"}, {"PHONE_1", "555-123"}},
       "to a@b.cc and 555-123."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(restore_text(c.text, c.mapping), c.expected) << c.name;
  }
}

// The fast path must give exactly what the sequential rule gives, on
// mappings built to break it: prefix keys, overlapping keys, values that
// contain keys or complete one with the text around them, empty keys and
// empty values.
TEST(RestoreDifferential, OnePassAgreesWithTheSequentialRule) {
  std::mt19937 rng(42);
  auto word = [&](std::size_t max) { return testing::key_word(rng, max); };
  // Keys of more than sixteen lengths take the automaton; fewer, the
  // look-up by length. Fillers z y...y x never occur and nest in nothing.
  Mapping fillers;
  for (std::size_t len = 5; len <= 22; ++len) fillers.push_back({"z" + std::string(len - 2, 'y') + "x", "f"});
  int fast_used[2] = {0, 0};
  for (int i = 0; i < 40000; ++i) {
    Mapping m;
    if (i % 2 == 1) m = fillers;
    const int keys = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < keys; ++k) {
      std::string key = word(4);
      if (key.empty() && rng() % 4 != 0) key = "K";
      bool dup = false;
      for (const auto& e : m) dup |= e.placeholder == key;
      if (!dup) m.push_back({key, word(3)});
    }
    const std::string text = word(14);
    const std::string slow = restore_sequentially(text, m);
    if (auto fast = restore_in_one_pass(text, m)) {
      ++fast_used[i % 2];
      ASSERT_EQ(*fast, slow) << "text " << text;
    }
    ASSERT_EQ(restore_text(text, m), slow);
    ASSERT_EQ(restore_by_length(text, m), slow) << "text " << text;
  }
  // Both ways of the fast path are really exercised.
  EXPECT_GT(fast_used[0], 1000);
  EXPECT_GT(fast_used[1], 1000);
}

// A custom label that starts with a digit gives placeholders ("1_...") that
// can begin where another one's hex digits end, so the key set alone proves
// nothing; masking's own output still restores in one pass, decided by its
// occurrences, and where they touch ("…a1_…") by the rule.
TEST(RestoreOnePass, DigitLedLabelsRestoreInOnePassWhereTheTextAllows) {
  auto a = Anonymizer::create(std::vector<EntityType>{});
  ASSERT_TRUE(a.ok());
  std::vector<std::string> one, two;
  std::string text;
  for (int i = 0; i < 400; ++i) {
    (i % 2 ? one : two).push_back("x" + std::to_string(i) + "y");
    text += "x" + std::to_string(i) + "y ";
  }
  CustomEntities custom{{EntityType::custom("1"), one}, {EntityType::custom("2fa"), two}};
  auto r = a.value().anonymize(text, &custom);
  ASSERT_TRUE(r.ok());
  const std::string& masked = r.value().anonymized_text;
  const auto fast = restore_in_one_pass(masked, r.value().mapping);
  ASSERT_TRUE(fast.has_value());
  EXPECT_EQ(*fast, text);
  EXPECT_EQ(restore_by_length(masked, r.value().mapping), text);
  EXPECT_EQ(a.value().deanonymize(masked, r.value().mapping), text);

  // Two placeholders glued together: the text no longer proves the one pass.
  std::string glued = masked;
  glued.erase(std::remove(glued.begin(), glued.end(), ' '), glued.end());
  EXPECT_FALSE(restore_in_one_pass(glued, r.value().mapping).has_value());
  EXPECT_EQ(a.value().deanonymize(glued, r.value().mapping), restore_sequentially(glued, r.value().mapping));
}

TEST(RestoreOnePass, TakenForMaskingOutput) {
  auto a = Anonymizer::create(std::vector<EntityType>{EntityKind::Email, EntityKind::Phone});
  ASSERT_TRUE(a.ok());
  std::string text;
  for (int i = 0; i < 500; ++i)
    text += "user" + std::to_string(i) + "@example.com or 555-123-" + std::to_string(1000 + i) + "\n";
  auto r = a.value().anonymize(text);
  ASSERT_TRUE(r.ok());
  const auto restored = restore_in_one_pass(r.value().anonymized_text, r.value().mapping);
  ASSERT_TRUE(restored.has_value());
  EXPECT_EQ(*restored, text);
}

// A shaped key is found by its 32 hex digits alone: a text whose digits
// differ from a key's in one place, by another digit or by a byte next to
// the digits' ranges, holds no key.
TEST(RestoreRule, AShapedKeyIsFoundOnlyByItsOwnDigits) {
  const std::string hex = "0123456789abcdef0123456789abcdef";
  const Mapping mapping = {{"EMAIL_" + hex, "a@b.cc"}};
  EXPECT_EQ(restore_text("x EMAIL_" + hex + " y", mapping), "x a@b.cc y");
  for (std::size_t i = 0; i < hex.size(); ++i) {
    for (const char c : std::string("0123456789abcdef/:`gAF")) {
      if (c == hex[i]) continue;
      std::string other = hex;
      other[i] = c;
      const std::string text = "x EMAIL_" + other + " y";
      ASSERT_EQ(restore_text(text, mapping), text) << "digit " << i << " as " << c;
    }
  }
}

}  // namespace
}  // namespace textveil
