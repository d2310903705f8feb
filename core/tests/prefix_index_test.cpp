/*
 * Compares the index with plain quadratic searches over random values and texts, in both of its
 * modes: longest value with hits kept apart, and smallest id at every start. Hits are compared as
 * id, start and end, in order of position. Seeds are fixed, so a failing round comes up again on
 * the next run. Tiny alphabets and shared prefixes make overlaps and near misses frequent.
 */
#include "literal/prefix_index.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace textveil::literal {
namespace {

using Hit = std::tuple<std::size_t, std::size_t, std::size_t>;

// At each position from the left, the longest value there; then past it.
std::vector<Hit> naive(const std::vector<std::string_view>& values, std::string_view text) {
  std::vector<Hit> out;
  for (std::size_t p = 0; p < text.size();) {
    // An id of values.size() means that nothing has matched at p yet.
    std::size_t best = values.size();
    for (std::size_t id = 0; id < values.size(); ++id) {
      if (text.substr(p).starts_with(values[id]) && (best == values.size() || values[id].size() > values[best].size())) best = id;
    }
    if (best == values.size()) {
      ++p;
      continue;
    }
    out.emplace_back(best, p, p + values[best].size());
    // With abca and abcab in abcabca, the hit at 0 is abcab, and the abca starting at 3 is passed
    // over because the search resumes at 5. An empty value would keep p in place for good.
    p += values[best].size();
  }
  return out;
}

TEST(PrefixIndex, AgreesWithNaiveLeftmostLongest) {
  std::mt19937 rng(11);
  auto word = [&](std::size_t min, std::size_t max) {
    std::string s;
    const std::size_t n = min + rng() % (max - min + 1);
    for (std::size_t i = 0; i < n; ++i) s.push_back("abc"[rng() % 3]);
    return s;
  };
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::string> owned;
    // The bound is drawn anew on each pass, so one to five words are tried, never none.
    for (int k = 0; k < 1 + static_cast<int>(rng() % 5); ++k) {
      std::string w = word(4, 7);
      // Equal values would leave open which of their ids a hit should carry.
      if (std::find(owned.begin(), owned.end(), w) == owned.end()) owned.push_back(w);
    }
    // The views point into owned, so they are made only once it has stopped growing.
    const std::vector<std::string_view> values(owned.begin(), owned.end());
    const PrefixIndex index(values);
    ASSERT_TRUE(index.usable());
    const std::string text = word(0, 40);
    std::vector<Hit> got;
    index.for_each_leftmost_longest(text, [&](std::size_t id, std::size_t s, std::size_t e) { got.emplace_back(id, s, e); });
    ASSERT_EQ(got, naive(values, text)) << text;
  }
}

TEST(PrefixIndex, FirstRankedNamesTheSmallestIdAtEveryStart) {
  std::mt19937 rng(17);
  for (int round = 0; round < 2000; ++round) {
    std::vector<std::string> owned;
    const int count = 1 + static_cast<int>(rng() % (round % 2 ? 12 : 40));  // past the scan limit too
    for (int k = 0; k < count; ++k) {
      std::string w = "ab";
      for (std::size_t i = 0, n = 2 + rng() % 4; i < n; ++i) w.push_back("abc"[rng() % 3]);
      if (std::find(owned.begin(), owned.end(), w) == owned.end()) owned.push_back(w);
    }
    const std::vector<std::string_view> values(owned.begin(), owned.end());
    const PrefixIndex index(values);
    std::string text;
    for (std::size_t i = 0, n = rng() % 40; i < n; ++i) text.push_back("abc"[rng() % 3]);
    std::vector<Hit> expected;
    // Each start is tried, even inside an earlier hit, and the lowest id wins over a longer value:
    // if abca is 0 and abcab is 1, abcab in the text reports 0.
    for (std::size_t p = 0; p < text.size(); ++p) {
      for (std::size_t id = 0; id < values.size(); ++id) {
        if (text.substr(p).starts_with(values[id])) {
          expected.emplace_back(id, p, p + values[id].size());
          break;
        }
      }
    }
    std::vector<Hit> got;
    index.for_each_first_ranked(text, [&](std::size_t id, std::size_t s, std::size_t e) { got.emplace_back(id, s, e); });
    ASSERT_EQ(got, expected) << text;
  }
}

// One value of three bytes makes the whole index unusable, even beside a longer one.
TEST(PrefixIndex, RefusesShortValues) {
  const std::vector<std::string_view> short_one = {"abcd", "abc"};
  EXPECT_FALSE(PrefixIndex(short_one).usable());
}

TEST(PrefixIndex, ManyValuesSharingAPrefixAreLookedUpByLength) {
  std::vector<std::string> owned;
  // Lengths run from 9 to 16 bytes, and some values are prefixes of others, as hx1 is of hx15, so
  // the longest must still win.
  for (int i = 0; i < 40; ++i) owned.push_back("http://h" + std::string(static_cast<std::size_t>(i % 7), 'x') + std::to_string(i));
  const std::vector<std::string_view> values(owned.begin(), owned.end());
  const PrefixIndex index(values);
  ASSERT_TRUE(index.usable());
  std::mt19937 rng(3);
  for (int round = 0; round < 500; ++round) {
    std::string text;
    // The filler shares its first six bytes with every value and differs at the seventh.
    for (int k = 0; k < 6; ++k) text += rng() % 2 ? owned[rng() % owned.size()] : std::string("http:/") + "x1 ";
    std::vector<Hit> got;
    index.for_each_leftmost_longest(text, [&](std::size_t id, std::size_t s, std::size_t e) { got.emplace_back(id, s, e); });
    ASSERT_EQ(got, naive(values, text)) << text;
  }
}

}  // namespace
}  // namespace textveil::literal
