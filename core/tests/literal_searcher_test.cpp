/*
 * Checks LiteralSearcher and GrowingLiteralIndex against plain reference searches that try the
 * needles one by one at a position. There are three questions: the longest needle from the left
 * without overlap, every occurrence, and the smallest id at each start. Hits are compared as
 * tuples of id, start and end, where the id is the needle's position in the list, so needles have
 * to be distinct and the order in which they are added matters.
 */
#include "literal/literal_searcher.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "literal/first_match_cursor.hpp"
#include "literal/growing_literal_index.hpp"

namespace textveil::literal {
namespace {

using Hit = std::tuple<std::size_t, std::size_t, std::size_t>;  // id, start, end

// The length is drawn from min to max, both included: a min of 0 can give an empty word, and 32,
// 32 gives exactly 32 letters. letters must not be empty, as its size is a divisor.
std::string word_over(std::mt19937& rng, std::string_view letters, std::size_t min, std::size_t max) {
  std::string s;
  const std::size_t n = min + rng() % (max - min + 1);
  for (std::size_t i = 0; i < n; ++i) s.push_back(letters[rng() % letters.size()]);
  return s;
}

// Repeats are dropped, not drawn again, so count is an upper limit. With a count of at least 1 the
// result is never empty, which callers need when they take its first word or a remainder by its
// size.
std::vector<std::string> distinct_words(std::mt19937& rng, std::size_t count, std::string_view letters, std::size_t min,
                                        std::size_t max) {
  std::vector<std::string> out;
  for (std::size_t k = 0; k < count; ++k) {
    std::string w = word_over(rng, letters, min, max);
    if (std::find(out.begin(), out.end(), w) == out.end()) out.push_back(std::move(w));
  }
  return out;
}

// From the left, the longest needle at the first position where one
// occurs (the smallest id among equals cannot arise: needles are distinct).
std::vector<Hit> naive_leftmost_longest(const std::vector<std::string_view>& needles, std::string_view text) {
  std::vector<Hit> out;
  // No step in the loop head: p moves by one on a miss and past the needle on a hit. For ab and
  // abc in abcab this gives abc at 0..3, then ab at 3..5. An empty needle could leave p where it
  // is, so needles must have at least one letter.
  for (std::size_t p = 0; p < text.size();) {
    std::size_t best = needles.size();
    for (std::size_t id = 0; id < needles.size(); ++id) {
      if (text.substr(p).starts_with(needles[id]) &&
          (best == needles.size() || needles[id].size() > needles[best].size())) {
        best = id;
      }
    }
    if (best == needles.size()) {
      ++p;
      continue;
    }
    out.emplace_back(best, p, p + needles[best].size());
    p += needles[best].size();
  }
  return out;
}

std::vector<Hit> naive_every_occurrence(const std::vector<std::string_view>& needles, std::string_view text) {
  std::vector<Hit> out;
  for (std::size_t p = 0; p < text.size(); ++p) {
    for (std::size_t id = 0; id < needles.size(); ++id) {
      if (text.substr(p).starts_with(needles[id])) out.emplace_back(id, p, p + needles[id].size());
    }
  }
  std::sort(out.begin(), out.end(), [](const Hit& a, const Hit& b) {
    return std::tie(std::get<1>(a), std::get<0>(a)) < std::tie(std::get<1>(b), std::get<0>(b));
  });
  return out;
}

std::vector<Hit> naive_first_at_each_start(const std::vector<std::string_view>& needles, std::string_view text) {
  std::vector<Hit> out;
  for (std::size_t p = 0; p < text.size(); ++p) {
    for (std::size_t id = 0; id < needles.size(); ++id) {
      if (text.substr(p).starts_with(needles[id])) {
        out.emplace_back(id, p, p + needles[id].size());
        // The smallest id ends the turn, whatever its length, but p still moves by one, so hits
        // may overlap: b and ab in the text ab give ab at 0..2 and b at 1..2.
        break;
      }
    }
  }
  return out;
}

bool naive_keys_overlap(const std::vector<std::string_view>& keys) {
  // Keys overlap if one contains another, or if a proper tail of one begins another or itself. ab
  // and bc overlap through b; aba alone overlaps itself, since its last a is also its first. A
  // tail equal to the whole of b needs no test below, as the containment test has caught it.
  for (std::string_view a : keys) {
    for (std::string_view b : keys) {
      if (a != b && a.find(b) != std::string_view::npos) return true;
      for (std::size_t cut = 1; cut < a.size(); ++cut) {
        const std::string_view suffix = a.substr(cut);
        if (suffix.size() < b.size() && b.starts_with(suffix)) return true;
      }
    }
  }
  return false;
}

TEST(LiteralSearcher, FirstAtEachStartNamesTheSmallestIdAtEveryStart) {
  std::mt19937 rng(17);
  for (int round = 0; round < 2000; ++round) {
    // Short and long needles mixed, some sets large enough that one
    // four-byte prefix holds many lengths.
    const std::size_t count = 1 + rng() % (round % 2 ? 12 : 60);
    const std::size_t min = round % 3 == 0 ? 1 : 2;
    const std::vector<std::string> owned = distinct_words(rng, count, "abc", min, 7);
    const std::vector<std::string_view> needles(owned.begin(), owned.end());
    LiteralSearcher searcher(needles, LiteralSearcher::Question::FirstAtEachStart);
    const std::string text = word_over(rng, "abc", 0, 40);
    std::vector<Hit> got;
    FirstMatchCursor cursor(searcher, text);
    // Going on from start + 1, not from the end, asks about each start in turn, so hits that
    // overlap are collected too.
    for (auto m = cursor.next_from(0); m; m = cursor.next_from(m->start + 1)) got.emplace_back(m->id, m->start, m->end);
    ASSERT_EQ(got, naive_first_at_each_start(needles, text)) << text;
  }
}

// Each key set below makes the searcher choose a different structure;
// all of them must answer alike.
struct KeySetCase {
  const char* name;
  std::vector<std::string> (*make)(std::mt19937&);
  bool shaped;
};

std::string hex_tail(std::mt19937& rng) { return word_over(rng, "0123456789abcdef", 32, 32); }

const KeySetCase kKeySets[] = {
    {"placeholder shaped",
     [](std::mt19937& rng) {
       std::vector<std::string> keys;
       // One to six keys with the two labels in turn; each key is a label, an underscore and 32
       // hex digits.
       for (std::size_t i = 0, n = 1 + rng() % 6; i < n; ++i)
         keys.push_back((i % 2 ? "EMAIL_" : "PHONE_") + hex_tail(rng));
       return keys;
     },
     true},
    {"placeholder shaped, a digit in a label",
     [](std::mt19937& rng) {
       std::vector<std::string> keys;
       for (std::size_t i = 0, n = 1 + rng() % 6; i < n; ++i) keys.push_back((i % 2 ? "2FA_" : "A1_") + hex_tail(rng));
       return keys;
     },
     true},
    {"few lengths", [](std::mt19937& rng) { return distinct_words(rng, 1 + rng() % 8, "abK_", 1, 5); }, false},
    {"many lengths", [](std::mt19937& rng) { return distinct_words(rng, 40, "abK_", 1, 30); }, false},
};

// A text of keys, pieces of keys and noise.
std::string text_around(std::mt19937& rng, const std::vector<std::string>& keys) {
  std::string text;
  for (std::size_t k = 0, n = rng() % 8; k < n; ++k) {
    const std::string& key = keys[rng() % keys.size()];
    switch (rng() % 4) {
      case 0: text += key; break;
      // A tail of at least one byte, possibly the whole key; the head in the next case is always
      // shorter than the key and may be empty.
      case 1: text += key.substr(rng() % key.size()); break;
      case 2: text += key.substr(0, rng() % key.size()); break;
      default: text += word_over(rng, "abK_19f", 0, 4);
    }
  }
  return text;
}

TEST(LiteralSearcher, LeftmostLongestViewsAgreeWithNaiveSearch) {
  for (const KeySetCase& c : kKeySets) {
    SCOPED_TRACE(c.name);
    std::mt19937 rng(5);
    for (int round = 0; round < 1500; ++round) {
      const std::vector<std::string> owned = c.make(rng);
      const std::vector<std::string_view> keys(owned.begin(), owned.end());
      const LiteralSearcher searcher(keys, LiteralSearcher::Question::LeftmostLongest);
      ASSERT_EQ(searcher.placeholder_keys() != nullptr, c.shaped);
      const std::string text = text_around(rng, owned);
      std::vector<Hit> leftmost, every;
      searcher.visit([&](const auto& view) {
        view.leftmost_longest(text,
                              [&](std::size_t id, std::size_t s, std::size_t e) { leftmost.emplace_back(id, s, e); });
        view.every_occurrence(text,
                              [&](std::size_t id, std::size_t s, std::size_t e) { every.emplace_back(id, s, e); });
      });
      // every_occurrence is held to no order here, so its hits are sorted as the reference sorts
      // its own.
      std::sort(every.begin(), every.end(), [](const Hit& a, const Hit& b) {
        return std::tie(std::get<1>(a), std::get<0>(a)) < std::tie(std::get<1>(b), std::get<0>(b));
      });
      const bool overlap = searcher.visit([](const auto& view) { return view.keys_overlap(); });
      ASSERT_EQ(leftmost, naive_leftmost_longest(keys, text)) << text;
      // Keys that cannot overlap: every occurrence is a leftmost-longest one.
      if (!overlap) {
        ASSERT_EQ(every, leftmost) << text;
      }
      // Placeholder-shaped keys are held only to the checks above, not to the naive list of
      // occurrences or the naive overlap answer.
      if (!c.shaped) {
        ASSERT_EQ(every, naive_every_occurrence(keys, text)) << text;
        ASSERT_EQ(overlap, naive_keys_overlap(keys));
      }
    }
  }
}

TEST(GrowingLiteralIndex, LeftmostLongestAndFirstRankedHoldWhileItGrows) {
  std::mt19937 rng(23);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> owned;
    // Eight steps of at most six words make 48, so the vector never outgrows 64. Growth would move
    // the strings, and short ones commonly hold their characters inside the object, which would
    // leave the views in added dangling.
    owned.reserve(64);  // views must stay put
    GrowingLiteralIndex index;
    std::vector<std::string_view> added;
    for (int step = 0; step < 8; ++step) {
      // Half the rounds without short values, which take the search's
      // faster scan.
      for (const std::string& w : distinct_words(rng, 1 + rng() % 6, "abc", round % 2 ? 1 : 4, 7)) {
        if (std::find(owned.begin(), owned.end(), w) != owned.end()) continue;
        owned.push_back(w);
        // The id is the position in added, which is what the naive searches report.
        ASSERT_TRUE(index.add(owned.back(), static_cast<std::uint32_t>(added.size())));
        added.push_back(owned.back());
      }
      ASSERT_FALSE(index.add(added.front(), 999));  // a second add keeps the first id
      ASSERT_EQ(index.find(added.front()), 0u);
      const std::string text = word_over(rng, "abc", 0, 60);
      std::vector<Hit> leftmost, first;
      index.for_each_leftmost_longest(
          text, [&](std::size_t id, std::size_t s, std::size_t e) { leftmost.emplace_back(id, s, e); });
      index.for_each_first_ranked(text, 0, text.size(), SIZE_MAX,
                                  [&](std::size_t id, std::size_t s, std::size_t e) { first.emplace_back(id, s, e); });
      ASSERT_EQ(leftmost, naive_leftmost_longest(added, text)) << text;
      ASSERT_EQ(first, naive_first_at_each_start(added, text)) << text;
    }
  }
}

TEST(GrowingLiteralIndex, FirstRankedOverARangeReadsPastItsEndAndStopsAtTheBudget) {
  std::mt19937 rng(31);
  for (int round = 0; round < 500; ++round) {
    const std::vector<std::string> owned = distinct_words(rng, 1 + rng() % 20, "ab", round % 2 ? 1 : 4, 9);
    const std::vector<std::string_view> needles(owned.begin(), owned.end());
    GrowingLiteralIndex index;
    for (std::uint32_t id = 0; id < needles.size(); ++id) index.add(needles[id], id);
    const std::string text = word_over(rng, "ab", 0, 50);
    const std::size_t from = rng() % (text.size() + 1);
    const std::size_t to = from + rng() % (text.size() - from + 1);
    std::vector<Hit> got, expected;
    const auto add = [&](std::size_t id, std::size_t s, std::size_t e) { got.emplace_back(id, s, e); };
    ASSERT_TRUE(index.for_each_first_ranked(text, from, to, SIZE_MAX, add));
    for (const Hit& h : naive_first_at_each_start(needles, text)) {
      // Only the start has to lie in the range; a needle beginning before to counts even if it
      // ends behind it.
      if (std::get<1>(h) >= from && std::get<1>(h) < to) expected.push_back(h);
    }
    ASSERT_EQ(got, expected) << text << " " << from << ".." << to;
  }

  // Each start of a run of 'a' costs a look-up for each length of a{4..40}b;
  // a text that shares no prefix costs nothing.
  std::vector<std::string> owned;
  for (std::size_t k = 4; k <= 40; ++k) owned.push_back(std::string(k, 'a') + 'b');
  GrowingLiteralIndex index;
  for (std::uint32_t id = 0; id < owned.size(); ++id) index.add(owned[id], id);
  const auto ignore = [](std::size_t, std::size_t, std::size_t) {};
  const std::string run(100, 'a');
  // There are 37 needle lengths, from 5 to 41 bytes. In 100 letters, 60 starts have at least 41
  // bytes left, and these alone cost 60 * 37 = 2,220 look-ups, over the budget of 2,000. All 100
  // starts cost at most 3,700, within the 6,000 of the next call.
  EXPECT_FALSE(index.for_each_first_ranked(run, 0, run.size(), 20 * 100, ignore));
  EXPECT_TRUE(index.for_each_first_ranked(run, 0, run.size(), 60 * 100, ignore));
  const std::string other(100, 'b');
  // No needle begins with b, so even a budget of 0 is enough.
  EXPECT_TRUE(index.for_each_first_ranked(other, 0, other.size(), 0, ignore));
}

// Past some 65,000 values the filters' first bitmaps stop growing and a
// second one takes the rest: every value is still found, whether the
// filters were sized at once or rebuilt as the values came.
TEST(GrowingLiteralIndex, ManyValuesPastTheFiltersCapAreAllFound) {
  // A tag and seven digits, eight bytes in all: n = 1 with k gives k0007919. 7919 shares no factor
  // with 10,000,000, so different n below that give different values.
  const auto value = [](std::size_t n, char tag) {
    std::string v = std::to_string(n * 7919 % 10'000'000);
    return std::string(1, tag) + std::string(7 - v.size(), '0') + v;
  };
  for (const char tag : {'k', 'q'}) {
    constexpr std::size_t kValues = 150'000;
    std::vector<std::string> owned;
    owned.reserve(kValues);
    GrowingLiteralIndex index;
    // Sized at once for k, left to grow as values are added for q.
    if (tag == 'k') index.reserve(kValues);
    for (std::size_t n = 0; n < kValues; ++n) {
      owned.push_back(value(n, tag));
      index.add(owned.back(), static_cast<std::uint32_t>(n));
    }
    std::string text;
    std::vector<Hit> planted;
    for (std::size_t n = 0; n < kValues; n += 97) {
      text += " x" + value(n + kValues, tag) + "|";  // not a value: beyond those added
      // Recorded after the decoy is appended and before the value, so text.size() is where the
      // value starts.
      planted.emplace_back(n, text.size(), text.size() + 8);
      text += value(n, tag) + ";";
    }
    std::vector<Hit> found;
    index.for_each_leftmost_longest(
        text, [&](std::size_t id, std::size_t s, std::size_t e) { found.emplace_back(id, s, e); });
    ASSERT_EQ(found, planted) << tag;
  }
}

}  // namespace
}  // namespace textveil::literal
