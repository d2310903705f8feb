/*
 * Tests how a compiled pattern pools the scan caches that its lazy searches build, observed
 * through pooled_cache_bytes. A search borrows a cache and hands it back afterwards, so the count
 * depends on when it is read: zero before the first search or while a Searcher holds the only
 * cache, positive once it is returned. Matches are compared with a backtracking reference, since
 * reusing a cache must not change results.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "regex/parser.hpp"
#include "regex/regex.hpp"
#include "support/backtracker.hpp"
#include "textveil/retained_memory.hpp"

namespace textveil::regex {
namespace {

// Too many states to build at compile time: every search builds lazily.
constexpr std::string_view kLazyPattern = "(a|b)*a(a|b){12}";

// The generator's output is fixed by the standard, so a seed gives the same text on each run.
// About one character in twenty is a space, which breaks the text into runs; kLazyPattern needs 13
// letters in a row, so only some runs can match.
std::string ab_text(std::size_t length, unsigned seed) {
  std::mt19937 rng(seed);
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text.push_back(rng() % 20 == 0 ? ' ' : "ab"[rng() % 2]);
  return text;
}

TEST(RegexCachePool, ALazyPatternKeepsTheCachesItsSearchesBuiltAndTheyFindTheSame) {
  auto re = Regex::compile(kLazyPattern);
  ASSERT_TRUE(re.ok());
  ASSERT_EQ(re.value().strategy(), "lazy-dfa");
  EXPECT_EQ(re.value().pooled_cache_bytes(), 0u);
  auto tree = parse_pattern(kLazyPattern);
  ASSERT_TRUE(tree.ok());
  const std::string text = ab_text(2000, 3);
  const std::vector<Match> expected = testing::backtrack_find_all(tree.value(), text);
  ASSERT_FALSE(expected.empty());

  EXPECT_EQ(re.value().find_all(text), expected);
  const std::size_t kept = re.value().pooled_cache_bytes();
  EXPECT_GT(kept, 0u);
  // The next listing starts from the states found: the same matches, and
  // the pool holds one cache still.
  EXPECT_EQ(re.value().find_all(text), expected);
  EXPECT_GE(re.value().pooled_cache_bytes(), kept);
  EXPECT_LT(re.value().pooled_cache_bytes(), 2 * kept + 4096);
  {
    // The braces set the searcher's lifetime: the zero is read while it holds the cache, and its
    // destruction makes the count positive again below.
    Regex::Searcher searcher(re.value());
    EXPECT_EQ(all_matches(text, [&](std::size_t from) { return searcher.find(text, from); }), expected);
    EXPECT_EQ(re.value().pooled_cache_bytes(), 0u);  // lent to the searcher
  }
  EXPECT_GT(re.value().pooled_cache_bytes(), 0u);
}

TEST(RegexCachePool, CompleteDfasKeepNoCaches) {
  auto re = Regex::compile(R"(\b\d{3}-\d{4}\b)");
  ASSERT_TRUE(re.ok());
  // Looks for a substring because a strategy name may carry a prefilter in front, as in
  // "near-bytes+complete-dfa".
  ASSERT_NE(re.value().strategy().find("complete"), std::string_view::npos);
  EXPECT_EQ(re.value().find_all("call 555-0100 now").size(), 1u);
  EXPECT_EQ(re.value().pooled_cache_bytes(), 0u);
}

TEST(RegexCachePool, ACacheGrownPastTheCapIsNotKept) {
  // 2^15 states: a long text of a and b fills a cache far past the cap.
  auto re = Regex::compile("(a|b)*a(a|b){14}");
  ASSERT_TRUE(re.ok());
  std::mt19937 rng(11);
  std::string text;
  for (int i = 0; i < 200000; ++i) text.push_back("ab"[rng() % 2]);
  EXPECT_TRUE(re.value().find(text, 0).has_value());
  EXPECT_EQ(re.value().pooled_cache_bytes(), 0u);
  // These 16 bytes hold one a followed by exactly 14 letters, enough for a match yet too short to
  // build many states, so this cache stays under the cap and is kept.
  EXPECT_TRUE(re.value().find("ba" + std::string(14, 'b'), 0).has_value());
  EXPECT_GT(re.value().pooled_cache_bytes(), 0u);
  EXPECT_LE(re.value().pooled_cache_bytes(), kPooledScanCacheCapBytes);
}

TEST(RegexCachePool, ThreadsSearchingAtOnceEachGetACacheAndFindTheSame) {
  auto re = Regex::compile(kLazyPattern);
  ASSERT_TRUE(re.ok());
  auto tree = parse_pattern(kLazyPattern);
  ASSERT_TRUE(tree.ok());
  constexpr int kThreads = 12;
  std::vector<std::string> texts;
  std::vector<std::vector<Match>> expected;
  for (int t = 0; t < kThreads; ++t) {
    texts.push_back(ab_text(3000, 100 + t));
    expected.push_back(testing::backtrack_find_all(tree.value(), texts.back()));
  }
  // Each thread writes only its own element, so no lock is needed. A vector<bool> would break
  // this, because its packed elements can share a byte.
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop goes on changing it. The vectors are captured by
    // reference, which works because they are fully filled before the first thread starts.
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        if (re.value().find_all(texts[t]) != expected[t]) ++wrong[t];
      }
    });
  }
  // The counts in wrong may be read only after every join.
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
  EXPECT_GT(re.value().pooled_cache_bytes(), 0u);
  EXPECT_LE(re.value().pooled_cache_bytes(), kPooledScanCachesPerPattern * kPooledScanCacheCapBytes);
}

}  // namespace
}  // namespace textveil::regex
