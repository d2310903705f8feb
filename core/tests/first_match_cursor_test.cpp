#include "literal/first_match_cursor.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace textveil::literal {

void PrintTo(const LiteralMatch& m, std::ostream* os) { *os << "{" << m.id << ", " << m.start << ", " << m.end << "}"; }

namespace {

// At the smallest start from p where a needle occurs, the smallest id there.
std::optional<LiteralMatch> naive_next(const std::vector<std::string_view>& needles, std::string_view text,
                                       std::size_t p) {
  for (std::size_t start = p; start < text.size(); ++start) {
    for (std::uint32_t id = 0; id < needles.size(); ++id) {
      if (text.substr(start).starts_with(needles[id])) return LiteralMatch{id, start, start + needles[id].size()};
    }
  }
  return std::nullopt;
}

std::string word_over(std::mt19937& rng, std::string_view letters, std::size_t min, std::size_t max) {
  std::string s;
  for (std::size_t n = min + rng() % (max - min + 1); n > 0; --n) s.push_back(letters[rng() % letters.size()]);
  return s;
}

std::vector<std::string> distinct(std::vector<std::string> words) {
  std::vector<std::string> out;
  for (std::string& w : words) {
    if (std::find(out.begin(), out.end(), w) == out.end()) out.push_back(std::move(w));
  }
  return out;
}

// Needle sets the two searches handle differently: many lengths under one
// prefix (the index's costly case), needles that are prefixes and suffixes
// of each other, needles longer than a block.
struct NeedleSet {
  const char* name;
  std::vector<std::string> (*make)(std::mt19937&);
  bool both_ways;  // the index gives up on some of the texts
};

const NeedleSet kNeedleSets[] = {
    {"random words",
     [](std::mt19937& rng) {
       std::vector<std::string> w;
       for (std::size_t n = 1 + rng() % 12; n > 0; --n) w.push_back(word_over(rng, "ab", 1, 9));
       return w;
     },
     false},
    {"four bytes or more",
     [](std::mt19937& rng) {
       std::vector<std::string> w;
       for (std::size_t n = 1 + rng() % 40; n > 0; --n) w.push_back(word_over(rng, "abc", 4, 9));
       return w;
     },
     false},
    {"many lengths under one prefix",
     [](std::mt19937& rng) {
       std::vector<std::string> w;
       for (std::size_t k = 1; k <= 40; ++k) {
         if (rng() % 3 != 0) w.push_back(std::string(k, 'a') + 'b');
       }
       w.push_back("ab");
       std::shuffle(w.begin(), w.end(), rng);
       return w;
     },
     true},
    {"prefixes and suffixes of each other",
     [](std::mt19937& rng) {
       std::vector<std::string> w;
       for (std::size_t k = 1; k <= 12; ++k) {
         if (rng() % 2 != 0) w.push_back(std::string(k, 'a'));
         if (rng() % 2 != 0) w.push_back('b' + std::string(k, 'a'));
       }
       w.push_back("a");
       std::shuffle(w.begin(), w.end(), rng);
       return w;
     },
     false},
    {"one needle longer than the blocks",
     [](std::mt19937& rng) {
       std::vector<std::string> w{word_over(rng, "ab", 20, 30), "ba", word_over(rng, "ab", 1, 3)};
       w.push_back(w[0].substr(0, 7));
       return w;
     },
     false},
};

// Needles whole and cut, runs of one letter, noise.
std::string text_around(std::mt19937& rng, const std::vector<std::string>& needles) {
  std::string text;
  for (std::size_t n = rng() % 40; n > 0; --n) {
    const std::string& needle = needles[rng() % needles.size()];
    switch (rng() % 5) {
      case 0: text += needle; break;
      case 1: text += needle.substr(rng() % needle.size()); break;
      case 2: text += needle.substr(0, rng() % needle.size()); break;
      case 3: text += std::string(rng() % 30, 'a'); break;
      default: text += word_over(rng, "abc", 0, 4);
    }
  }
  return text;
}

// Every call against the reference, with p moving as the detector moves
// it (to a match's end, or short of the match when an entity found
// otherwise came first) or jumping blocks ahead.
TEST(FirstMatchCursor, AgreesWithNaiveSearchWhereverPGoes) {
  for (const NeedleSet& set : kNeedleSets) {
    SCOPED_TRACE(set.name);
    std::mt19937 rng(29);
    int by_index = 0, by_automaton = 0;
    for (int round = 0; round < 600; ++round) {
      const std::vector<std::string> owned = distinct(set.make(rng));
      const std::vector<std::string_view> needles(owned.begin(), owned.end());
      const std::string text = text_around(rng, owned);
      const std::size_t block = std::size_t{1} << (rng() % 7);
      LiteralSearcher searcher(needles, LiteralSearcher::Question::FirstAtEachStart);
      FirstMatchCursor cursor(searcher, text, block);
      SCOPED_TRACE("block " + std::to_string(block) + ", text " + text);
      std::size_t p = 0;
      for (;;) {
        const auto got = cursor.next_from(p);
        ASSERT_EQ(got, naive_next(needles, text, p)) << "p = " << p;
        if (!got) break;
        switch (rng() % 4) {
          case 0: p = got->start + 1; break;
          case 1: p = got->end; break;
          case 2: p += rng() % (got->start - p + 1); break;
          default: p = got->start + 1 + rng() % 50;
        }
      }
      ASSERT_LE(cursor.starts_searched(), text.size());
      ++(searcher.first_at_each_start_by_automaton() ? by_automaton : by_index);
    }
    if (set.both_ways) {
      EXPECT_GT(by_index, 10);
      EXPECT_GT(by_automaton, 10);
    }
  }
}

// The index serves until a text costs it too much, the automaton from then
// on, and the matches run on across the change.
TEST(FirstMatchCursor, TheAutomatonTakesOverWhereTheTextSharesPrefixesInManyLengths) {
  std::vector<std::string> owned{"name", "names", "xyzw"};
  for (std::size_t k = 4; k <= 40; ++k) owned.push_back(std::string(k, 'a') + 'b');
  const std::vector<std::string_view> needles(owned.begin(), owned.end());
  std::string plain;
  for (int k = 0; k < 40; ++k) plain += k % 3 == 0 ? "names " : k % 3 == 1 ? "xyzw" : "q aab ";
  const std::string text = plain + std::string(500, 'a') + "b " + plain;

  LiteralSearcher searcher(needles, LiteralSearcher::Question::FirstAtEachStart);
  FirstMatchCursor cursor(searcher, text, 16);
  std::vector<LiteralMatch> got;
  std::size_t p = 0;
  for (auto m = cursor.next_from(p); m; m = cursor.next_from(p)) {
    if (m->start < plain.size() / 2) {
      EXPECT_FALSE(searcher.first_at_each_start_by_automaton()) << "at " << m->start;
    }
    got.push_back(*m);
    p = m->start + 1;
  }
  EXPECT_TRUE(searcher.first_at_each_start_by_automaton());
  std::vector<LiteralMatch> expected;
  for (auto m = naive_next(needles, text, 0); m; m = naive_next(needles, text, m->start + 1)) expected.push_back(*m);
  EXPECT_EQ(got, expected);
}

TEST(FirstMatchCursor, SearchesOnlyTheBlocksThatPFallsIn) {
  const std::vector<std::string_view> needles{"a"};
  LiteralSearcher searcher(needles, LiteralSearcher::Question::FirstAtEachStart);
  const std::string text(10000, 'a');
  FirstMatchCursor cursor(searcher, text, 16);
  EXPECT_EQ(cursor.next_from(0), (LiteralMatch{0, 0, 1}));
  EXPECT_EQ(cursor.next_from(9000), (LiteralMatch{0, 9000, 9001}));
  EXPECT_EQ(cursor.starts_searched(), 32u);
  EXPECT_EQ(cursor.next_from(20000), std::nullopt);
  EXPECT_EQ(cursor.starts_searched(), 32u);
}

// Finding a match far ahead walks blocks past p; when p then stays short
// of them (an entity found otherwise came first), those blocks are not
// searched again.
TEST(FirstMatchCursor, SearchesNoBlockTwiceWhenPStaysBehindTheMatch) {
  const std::vector<std::string_view> needles{"ab"};
  LiteralSearcher searcher(needles, LiteralSearcher::Question::FirstAtEachStart);
  const std::string text = std::string(1000, 'z') + "ab" + std::string(1000, 'z') + "ab";
  FirstMatchCursor cursor(searcher, text, 16);
  EXPECT_EQ(cursor.next_from(0), (LiteralMatch{0, 1000, 1002}));
  const std::size_t searched = cursor.starts_searched();
  for (std::size_t p = 10; p <= 1000; p += 10) ASSERT_EQ(cursor.next_from(p), (LiteralMatch{0, 1000, 1002}));
  EXPECT_EQ(cursor.starts_searched(), searched);
  EXPECT_EQ(cursor.next_from(1001), (LiteralMatch{0, 2002, 2004}));
  EXPECT_LE(cursor.starts_searched(), text.size());
}

}  // namespace
}  // namespace textveil::literal
