#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "literal/placeholder_keys.hpp"
#include "restoring/restore.hpp"
#include "support/key_words.hpp"
#include "textveil/anonymizer.hpp"
#include "textveil/restorer.hpp"
#include "support/restore_in_pieces.hpp"

namespace textveil {
namespace {

using testing::restore_in_pieces;

std::string hex_tail(std::mt19937& rng, const char* digits) {
  std::string h;
  for (std::size_t i = 0; i < literal::PlaceholderKeys::kHexLength; ++i) h += digits[rng() % std::strlen(digits)];
  return h;
}

TEST(PlaceholderKeys, ShapeTable) {
  const std::string tail(32, 'a');
  const struct {
    std::string key;
    bool shaped;
  } cases[] = {
      {"EMAIL_" + tail, true},
      {"US_SSN_" + tail, true},
      {"_" + tail, true},
      {"\xC3\x9C"
       "BER_" +
           tail,
       true},
      {"1_" + tail, false},       // a digit in the label
      {"EMAILa_" + tail, false},  // a hex letter in the label
      {"EMAIL_" + tail.substr(1), false},
      {"EMAIL-" + tail, false},
      {"EMAIL_" + tail.substr(1) + "A", false},  // upper-case hex is not drawn
  };
  for (const auto& c : cases) {
    EXPECT_EQ(literal::PlaceholderKeys::has_placeholder_shape(c.key), c.shaped) << c.key;
  }
}

TEST(PlaceholderKeys, SameTailTwiceIsRefused) {
  const std::string tail(32, '7');
  const std::string a = "A_" + tail, b = "B_" + tail;
  literal::PlaceholderKeys keys;
  EXPECT_TRUE(keys.add(a, 0));
  EXPECT_FALSE(keys.add(b, 1));
}

// Placeholder-shaped keys take the shape path; values and texts are made
// of key pieces, labels and separators so that restored values form new
// keys with the text around them, which the one pass must notice.
TEST(RestoreDifferential, ShapedKeysAgreeWithTheSequentialRule) {
  std::mt19937 rng(7);
  // Labels with digits make tails run into labels ("…0112_…").
  const char* labels[] = {"A", "BA", "_", "", "1", "12", "1F"};
  int inexact = 0;
  for (int round = 0; round < 6000; ++round) {
    Mapping m;
    const int n = 1 + static_cast<int>(rng() % 4);
    const std::size_t label_count = round % 2 ? 7 : 4;
    for (int k = 0; k < n; ++k) m.push_back({std::string(labels[rng() % label_count]) + "_" + hex_tail(rng, "01"), ""});
    auto piece = [&]() -> std::string {
      const MappingEntry& e = m[rng() % m.size()];
      switch (rng() % 7) {
        case 0: return e.placeholder;
        case 1: return e.placeholder.substr(0, rng() % e.placeholder.size());
        case 2: return e.placeholder.substr(rng() % e.placeholder.size());
        case 3: return labels[rng() % label_count];
        case 4: return "_";
        case 5: return std::string(1, "01x\xC3"[rng() % 4]);
        default: return "\xC3\xA9";
      }
    };
    for (MappingEntry& e : m) {
      const int parts = static_cast<int>(rng() % 3);
      for (int p = 0; p < parts; ++p) e.value += piece();
    }
    std::string text;
    const int parts = static_cast<int>(rng() % 8);
    for (int p = 0; p < parts; ++p) text += piece();

    std::vector<MappingEntry> distinct;
    for (const MappingEntry& e : m) {
      bool dup = false;
      for (MappingEntry& d : distinct) dup |= d.placeholder == e.placeholder;
      if (!dup) distinct.push_back(e);
    }
    const std::string slow = restore_sequentially(text, distinct);
    ASSERT_EQ(restore_text(text, distinct), slow) << "text " << text;
    if (!restore_in_one_pass(text, distinct)) ++inexact;
    Restorer r = Restorer::compile(distinct);
    ASSERT_EQ(r.restore(text).value(), slow);
    ASSERT_EQ(restore_in_pieces(r, text, rng), slow) << "text " << text;
    ASSERT_EQ(restore_in_pieces(r, text, rng), slow) << "a restorer is reusable after end()";
  }
  // The check that sends a text to the full rule really fires.
  EXPECT_GT(inexact, 100);
}

// Digit-led labels, built by hand: a restored value that begins a key whose
// tail runs into the next placeholder's leading digit (before), and a key
// that begins in a tail and goes on after it (after). The one pass would
// differ from the rule; the text must refuse it, and restoring must follow
// the rule.
TEST(RestoreDifferential, DigitLabelsWhereATailRunsIntoALabel) {
  const std::string h1(32, '0'), h3 = std::string(31, '0') + "1", h4(32, 'a');
  const std::string k1 = "1_" + h1, k3 = "B_" + h3, k4 = "C_" + h4;
  const std::string k5 = "1_" + std::string(32, 'b'), q = "Q_" + std::string(32, 'c');
  const struct {
    const char* name;
    Mapping mapping;
    std::string text;
  } cases[] = {
      {"a value and raw digits make a key that eats the next label's digit",
       {{k4, "B_"}, {k3, "three"}, {k1, "one"}},
       k4 + h3.substr(0, 31) + k1},
      {"a key begins in a tail and goes on into the next restored value",
       {{q, "_" + std::string(32, 'b')}, {k5, "five"}, {k3, "three"}},
       k3 + q},
      {"two placeholders glued", {{k1, "one"}, {k4, "four"}}, k4 + k1},
  };
  for (const auto& c : cases) {
    const std::string expected = restore_sequentially(c.text, c.mapping);
    EXPECT_FALSE(restore_in_one_pass(c.text, c.mapping).has_value()) << c.name;
    EXPECT_EQ(restore_text(c.text, c.mapping), expected) << c.name;
    EXPECT_EQ(Restorer::compile(c.mapping).restore(c.text).value(), expected) << c.name;
  }
}

// Any key set: short keys over a small alphabet nest, overlap and chain.
TEST(RestoreDifferential, PiecesAgreeWithTheSequentialRuleForAnyKeys) {
  std::mt19937 rng(11);
  auto word = [&](std::size_t max) { return testing::key_word(rng, max); };
  int held = 0;
  for (int round = 0; round < 20000; ++round) {
    Mapping m;
    const int keys = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < keys; ++k) m.push_back({word(4), word(3)});
    const std::string text = word(16);
    Restorer r = Restorer::compile(m);
    const std::string expected = restore_text(text, m);
    ASSERT_EQ(r.restore(text).value(), expected);
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t n = std::min<std::size_t>(text.size() - at, rng() % 5);
      out += r.write(std::string_view(text).substr(at, n)).value();
      at += n;
    }
    held += r.holds_until_end();
    out += r.end().value();
    ASSERT_EQ(out, expected) << "text " << text;
  }
  EXPECT_GT(held, 1000);
}

TEST(Restorer, HoldsBackOnlyWhatCouldStillBecomeAKey) {
  const std::string key = "EMAIL_" + std::string(32, 'c');
  Restorer r = Restorer::compile(Mapping{{key, "ann@example.com"}});
  EXPECT_EQ(r.write("Write to EM").value(), "Write to ");
  EXPECT_EQ(r.write("AIL_cccc").value(), "");
  EXPECT_EQ(r.write(std::string(28, 'c') + " today").value(), "ann@example.com today");
  EXPECT_EQ(r.write(" EX").value(), " EX");  // no key starts with "EX"... by its label
  EXPECT_EQ(r.end().value(), "");
}

// A value held back can vanish later: here BA_… is held as "A_11111111",
// which with the next piece's ones forms A_1…1, restored to nothing; then
// the "__1…1" handed out before it would join the ones after into a key.
// So the text before the cut is held too when it could begin a key.
TEST(Restorer, TextBeforeAHeldValueIsHeldWhenItCouldBeginAKey) {
  const std::string ones(32, '1');
  const Mapping m = {{"__10110011101100111011001110110011", ones + "__" + ones},
                     {"A_" + ones, ""},
                     {"__" + ones, "A_" + ones},
                     {"__" + ones, ""},
                     {"__01000000010000000100000001000000", ""},
                     {"BA_01000000010000000100000001000000", "A_11111111"}};
  const std::string text = "__" + std::string(28, '1') + "BA_01000000010000000100000001000000" +
                           "__10110011101100111011001110110011" + "A_" + ones + "__" + ones +
                           "__10110011101100111011001110110011";
  const std::string expected = restore_text(text, m);
  ASSERT_EQ(expected, std::string(36, '1'));
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    Restorer r = Restorer::compile(m);
    std::string out = r.write(std::string_view(text).substr(0, cut)).value();
    out += r.write(std::string_view(text).substr(cut)).value();
    out += r.end().value();
    ASSERT_EQ(out, expected) << "cut at " << cut;
  }
}

TEST(Restorer, EmptyMappingPassesTextThrough) {
  Restorer r = Restorer::compile(Mapping{});
  EXPECT_EQ(r.write("EMAIL_").value(), "EMAIL_");
  EXPECT_EQ(r.end().value(), "");
}

}  // namespace
}  // namespace textveil
