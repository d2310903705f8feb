/*
 * Checks the multi-pattern searcher in two ways: against slow reference matchers on random input,
 * and against small tables of cases with their expected results. Small helpers collect what each
 * search calls back into vectors of Hit, so the comparisons cover the order of the matches as well
 * as their content. The random pattern sets are derived from one another on purpose, since shared
 * prefixes, suffixes and duplicates are where such an automaton can go wrong. Most checks run once
 * per forced layout, and the generators have constant seeds, so a failure can be repeated with the
 * same standard library.
 */
#include "literal/aho_corasick.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace textveil::literal {
namespace {

using Layout = AhoCorasick::Layout;
// Automatic leaves the choice to the searcher, so it is left out here: forcing each layout makes
// sure both are exercised even on tiny pattern sets.
constexpr Layout kForcedLayouts[] = {Layout::Dense, Layout::Sparse};

// One match: the pattern's index in the list given to the searcher, and the byte range it covers,
// with end exclusive. Equality takes in all three fields, so two identical patterns at the same
// place still count as different hits.
struct Hit {
  PatternId pattern;
  std::size_t start;
  std::size_t end;
  friend bool operator==(const Hit&, const Hit&) = default;
};

// GoogleTest finds PrintTo by argument-dependent lookup and uses it in failure messages; without
// it a Hit would be shown as raw bytes.
void PrintTo(const Hit& h, std::ostream* os) { *os << "{" << h.pattern << ", " << h.start << ", " << h.end << "}"; }

// Quotes and backslashes are written in hex like the unprintable bytes, so a quote in the output
// can only be a delimiter and a backslash can only begin an escape.
std::string escaped(std::string_view bytes) {
  std::string out = "\"";
  for (const char c : bytes) {
    // Where char is signed, a byte such as 0xC3 would be negative, fail the range test for the
    // wrong reason and print with extra digits.
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F && c != '"' && c != '\\') {
      out += c;
    } else {
      // Room for a backslash, an x, two hex digits and the terminating NUL.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    }
  }
  out += '"';
  return out;
}

std::string describe(const std::vector<std::string>& patterns, std::string_view text) {
  std::string out = "patterns:";
  for (const std::string& p : patterns) {
    out += ' ';
    out += escaped(p);
  }
  out += "\ntext: ";
  out += escaped(text);
  return out;
}

// Questions::Both covers the overlapping and the leftmost-longest search; the search by start
// position needs build_first_at_start.
AhoCorasick build(const std::vector<std::string>& patterns, Layout layout) {
  const std::vector<std::string_view> views(patterns.begin(), patterns.end());
  return AhoCorasick(views, AhoCorasick::Questions::Both, layout);
}

// Keeps the hits in the order of the calls, which naive_overlapping has to reproduce.
std::vector<Hit> overlapping(const AhoCorasick& searcher, std::string_view text) {
  std::vector<Hit> hits;
  searcher.for_each_overlapping(text, [&](PatternId p, std::size_t s, std::size_t e) { hits.push_back({p, s, e}); });
  return hits;
}

std::vector<Hit> leftmost_longest(const AhoCorasick& searcher, std::string_view text) {
  std::vector<Hit> hits;
  searcher.for_each_leftmost_longest(text, [&](PatternId p, std::size_t s, std::size_t e) {
    hits.push_back({p, s, e});
  });
  return hits;
}

// By ascending start, as the search gives them in reverse.
std::vector<Hit> first_at_start(const AhoCorasick& searcher, std::string_view text, std::size_t from, std::size_t to) {
  std::vector<Hit> hits;
  searcher.for_each_first_at_start(text, from, to, [&](PatternId p, std::size_t s, std::size_t e) {
    hits.push_back({p, s, e});
  });
  std::reverse(hits.begin(), hits.end());
  return hits;
}

// Reference matchers: every pattern tried at every position.

bool occurs_at(std::string_view text, std::size_t at, const std::string& pattern) {
  // Requires at <= text.size(), or the subtraction would wrap around. The size test also has to
  // come before memcmp, which would otherwise read past the text. An empty pattern is ruled out
  // here, so none of the reference matchers built on this reports one.
  return !pattern.empty() && pattern.size() <= text.size() - at &&
         std::memcmp(text.data() + at, pattern.data(), pattern.size()) == 0;
}

// Gives hits by ascending end, then ascending start, then ascending id. Filling one bucket per end
// position while walking the starts upward yields that order without a sort. In "ushers", "she" (1
// to 4) and "he" (2 to 4) share bucket 4, and "she" comes first because it starts earlier.
std::vector<Hit> naive_overlapping(const std::vector<std::string>& patterns, std::string_view text) {
  // One more bucket than there are bytes, because a match at the very end of the text has end ==
  // text.size().
  std::vector<std::vector<Hit>> by_end(text.size() + 1);
  for (std::size_t start = 0; start < text.size(); ++start) {
    for (PatternId id = 0; id < patterns.size(); ++id) {
      const std::size_t end = start + patterns[id].size();
      // The computed end may lie past the last bucket, so it is used as an index only once
      // occurs_at has confirmed that the pattern fits.
      if (occurs_at(text, start, patterns[id])) by_end[end].push_back({id, start, end});
    }
  }
  std::vector<Hit> hits;
  for (const std::vector<Hit>& at_end : by_end) hits.insert(hits.end(), at_end.begin(), at_end.end());
  return hits;
}

// Takes the earliest start that has a match, the longest pattern there, and goes on from its end,
// so the hits do not overlap. With "he", "she" and "hers" in "ushers", "she" wins at 1 and the
// search resumes at 4, which loses the "hers" that starts at 2.
std::vector<Hit> naive_leftmost_longest(const std::vector<std::string>& patterns, std::string_view text) {
  std::vector<Hit> hits;
  std::size_t from = 0;
  while (true) {
    std::optional<Hit> best;
    // A match stops the walk over starts, but only after the inner loop has tried every pattern at
    // that start.
    for (std::size_t start = from; start < text.size() && !best; ++start) {
      for (PatternId id = 0; id < patterns.size(); ++id) {
        // The comparison is strict, so among patterns of equal length, which at one start must be
        // duplicates, the smallest id stays.
        if (occurs_at(text, start, patterns[id]) && (!best || patterns[id].size() > best->end - best->start)) {
          best = Hit{id, start, start + patterns[id].size()};
        }
      }
    }
    if (!best) return hits;
    hits.push_back(*best);
    // The match is never empty, so from grows each time and the loop ends.
    from = best->end;
  }
}

// Patterns are tried in id order, so the first found is the smallest id.
std::vector<Hit> naive_first_at_start(const std::vector<std::string>& patterns, std::string_view text, std::size_t from,
                                      std::size_t to) {
  std::vector<Hit> hits;
  // The range limits where a match may start, not where it ends: a pattern that starts before to
  // may run past it. A to beyond the text is cut back to the text's size.
  for (std::size_t start = from; start < std::min(to, text.size()); ++start) {
    for (PatternId id = 0; id < patterns.size(); ++id) {
      if (occurs_at(text, start, patterns[id])) {
        hits.push_back({id, start, start + patterns[id].size()});
        break;
      }
    }
  }
  return hits;
}

// The second flag asks whether some non-empty suffix of the text is a proper prefix of a pattern,
// that is, whether more text could complete a match. For "abc", the text "xab" sets it through the
// suffix "ab".
AhoCorasick::ScanSummary naive_scan(const std::vector<std::string>& patterns, std::string_view text) {
  bool ends_inside = false;
  for (std::size_t k = 1; k <= text.size(); ++k) {
    for (const std::string& p : patterns) {
      // The pattern has to be strictly longer than the suffix: "xabc" ends with all of "abc",
      // which leaves nothing to wait for, so the flag stays false.
      ends_inside = ends_inside || (p.size() > k && p.starts_with(text.substr(text.size() - k)));
    }
  }
  return {!naive_overlapping(patterns, text).empty(), ends_inside};
}

// Compares positions in the list, not contents, so two equal patterns count as inside one another.
// An empty pattern is skipped, since find would report it in every string.
bool naive_inside_another(const std::vector<std::string>& patterns) {
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    for (std::size_t j = 0; j < patterns.size(); ++j) {
      if (i != j && !patterns[i].empty() && patterns[j].find(patterns[i]) != std::string::npos) return true;
    }
  }
  return false;
}

// Needs a searcher built for both questions. The trace adds the patterns and the text to any
// failure below, which is enough to replay the case by hand.
void expect_agrees_with_naive(const std::vector<std::string>& patterns, const AhoCorasick& searcher,
                              std::string_view text) {
  SCOPED_TRACE(describe(patterns, text));
  EXPECT_EQ(overlapping(searcher, text), naive_overlapping(patterns, text));
  EXPECT_EQ(leftmost_longest(searcher, text), naive_leftmost_longest(patterns, text));
  const auto summary = searcher.scan(text);
  const auto expected = naive_scan(patterns, text);
  EXPECT_EQ(summary.contains_pattern, expected.contains_pattern);
  EXPECT_EQ(summary.ends_inside_pattern_prefix, expected.ends_inside_pattern_prefix);
}

// Random pattern sets and texts made of "units" (single bytes or UTF-8
// sequences), with prefixes, suffixes, extensions and duplicates of earlier
// patterns.

struct Alphabet {
  const char* name;
  std::vector<std::string> units;
  // Bounds the number of draws in random_patterns, not the size of the set: one draw there can add
  // a pattern for each unit.
  std::size_t max_patterns;
};

// Draws at least one unit, so the word is never empty. Its length is counted in units, and in the
// utf8 alphabet a unit can be up to three bytes.
std::string random_word(const Alphabet& alphabet, std::mt19937& rng, std::size_t max_units) {
  std::uniform_int_distribution<std::size_t> len(1, max_units);
  std::uniform_int_distribution<std::size_t> unit(0, alphabet.units.size() - 1);
  std::string w;
  for (std::size_t k = len(rng); k > 0; --k) w += alphabet.units[unit(rng)];
  return w;
}

// Of eleven equally likely rolls, 0 to 3 make a new word, 4 and 5 a prefix of an earlier pattern,
// 6 and 7 an extension, 8 a duplicate, 9 a suffix, and 10 a whole fan of extensions. The first
// pattern is always a new word, so the set is never empty.
std::vector<std::string> random_patterns(const Alphabet& alphabet, std::mt19937& rng) {
  std::uniform_int_distribution<std::size_t> count(1, alphabet.max_patterns);
  std::uniform_int_distribution<int> kind(0, 10);
  std::uniform_int_distribution<std::size_t> unit(0, alphabet.units.size() - 1);
  std::vector<std::string> patterns;
  for (std::size_t k = count(rng); k > 0; --k) {
    const int roll = kind(rng);
    if (patterns.empty() || roll < 4) {
      patterns.push_back(random_word(alphabet, rng, 4));
      continue;
    }
    // A copy, not a reference: the last branch keeps reading base while its push_backs may
    // reallocate the vector.
    const std::string base = patterns[std::uniform_int_distribution<std::size_t>(0, patterns.size() - 1)(rng)];
    if (roll < 6) {
      // The cut is made at any byte, from 0 up to the full size, so this can yield an empty
      // pattern, another duplicate, or a UTF-8 sequence broken in the middle.
      patterns.push_back(base.substr(0, std::uniform_int_distribution<std::size_t>(0, base.size())(rng)));
    } else if (roll < 8) {
      patterns.push_back(base + alphabet.units[unit(rng)]);
    } else if (roll < 9) {
      patterns.push_back(base);
    } else if (roll < 10) {
      patterns.push_back(base.substr(std::uniform_int_distribution<std::size_t>(0, base.size())(rng)));
    } else {
      // Gives one state a child for every unit; in the wide alphabet that is 16 children at once,
      // which single random words would seldom produce.
      for (const std::string& u : alphabet.units) patterns.push_back(base + u);
    }
  }
  return patterns;
}

// About three pieces in ten are whole patterns and the rest are single units, so matches are
// frequent, touch each other and are often cut short. The patterns must not be empty as a list, or
// patterns.size() - 1 would wrap around.
std::string random_text(const Alphabet& alphabet, const std::vector<std::string>& patterns, std::mt19937& rng,
                        std::size_t pieces) {
  std::uniform_int_distribution<int> kind(0, 9);
  std::uniform_int_distribution<std::size_t> unit(0, alphabet.units.size() - 1);
  std::uniform_int_distribution<std::size_t> pick(0, patterns.size() - 1);
  std::string text;
  for (std::size_t k = 0; k < pieces; ++k) text += kind(rng) < 3 ? patterns[pick(rng)] : alphabet.units[unit(rng)];
  return text;
}

const Alphabet kAlphabets[] = {
    {"ab", {"a", "b"}, 8},
    {"abc", {"a", "b", "c"}, 8},
    // é, è, € and a: multi-byte sequences sharing lead bytes.
    {"utf8", {"a", "\xC3\xA9", "\xC3\xA8", "\xE2\x82\xAC"}, 8},
    // More than 8 children per state, with bytes on both sides of 0x80 and
    // NUL, for the binary-searched sparse layout.
    {"wide",
     {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", std::string(1, '\0'), "\x7F", "\x80", "\xC3", "\xFE", "\xFF"},
     40},
};

TEST(AhoCorasickDifferential, AgreesWithNaiveOnRandomSmallCases) {
  for (const Alphabet& alphabet : kAlphabets) {
    SCOPED_TRACE(alphabet.name);
    // The generator starts afresh for each alphabet, so changing one alphabet leaves the cases of
    // the others as they were.
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<std::size_t> pieces(0, 24);
    for (int round = 0; round < 300; ++round) {
      const std::vector<std::string> patterns = random_patterns(alphabet, rng);
      for (const Layout layout : kForcedLayouts) {
        const AhoCorasick searcher = build(patterns, layout);
        // If the request for a layout were ignored, both passes could test the same one without
        // anyone noticing.
        ASSERT_EQ(searcher.layout(), layout);
        EXPECT_EQ(searcher.any_pattern_inside_another(), naive_inside_another(patterns)) << describe(patterns, "");
        for (int t = 0; t < 6; ++t) {
          // The generator runs on, so the two layouts see the same patterns but different texts.
          expect_agrees_with_naive(patterns, searcher, random_text(alphabet, patterns, rng, pieces(rng)));
        }
      }
    }
  }
}

// A searcher built for one kind of search answers it as one built for both,
// and holds one automaton's memory, not two.
TEST(AhoCorasickDifferential, OneQuestionBuildsOneAutomatonAndAnswersAsBoth) {
  // With only two letters, even short random patterns overlap and contain each other often.
  const Alphabet& ab = kAlphabets[0];
  std::mt19937 rng(3);
  for (int round = 0; round < 100; ++round) {
    const std::vector<std::string> patterns = random_patterns(ab, rng);
    const std::vector<std::string_view> views(patterns.begin(), patterns.end());
    const AhoCorasick both(views, AhoCorasick::Questions::Both);
    const AhoCorasick overlapping_only(views, AhoCorasick::Questions::Overlapping);
    const AhoCorasick leftmost_only(views, AhoCorasick::Questions::LeftmostLongest);
    for (int t = 0; t < 4; ++t) {
      const std::string text = random_text(ab, patterns, rng, 40);
      EXPECT_EQ(overlapping(overlapping_only, text), overlapping(both, text));
      // Only contains_pattern is compared here; the prefix flag is checked against naive_scan on
      // searchers built for both questions.
      EXPECT_EQ(overlapping_only.scan(text).contains_pattern, both.scan(text).contains_pattern);
      EXPECT_EQ(leftmost_longest(leftmost_only, text), leftmost_longest(both, text));
    }
    EXPECT_EQ(overlapping_only.any_pattern_inside_another(), both.any_pattern_inside_another());
    if (std::any_of(patterns.begin(), patterns.end(), [](const std::string& p) { return !p.empty(); })) {
      EXPECT_LT(overlapping_only.memory_bytes(), both.memory_bytes());
      EXPECT_LT(leftmost_only.memory_bytes(), both.memory_bytes());
    }
  }
}

// Leftmost-longest works through the text in blocks of 64 KiB; texts of
// several blocks put matches across their borders.
TEST(AhoCorasickDifferential, AgreesWithNaiveOnTextsOfSeveralBlocks) {
  const Alphabet& ab = kAlphabets[0];
  std::mt19937 rng(7);
  for (int round = 0; round < 3; ++round) {
    std::vector<std::string> patterns = random_patterns(ab, rng);
    // Eleven bytes, longer than a freshly drawn word, so a candidate can stay open for several
    // bytes on both sides of a block border.
    patterns.push_back("abbabaabbab");
    // This counts pieces, not bytes; as whole patterns are mixed in, the text usually comes out
    // longer than two blocks.
    const std::string text = random_text(ab, patterns, rng, 2 * 65536);
    for (const Layout layout : kForcedLayouts) {
      const AhoCorasick searcher = build(patterns, layout);
      // The text is left out of the message because it is far too long to read.
      const std::string describe_patterns = describe(patterns, "(long)");
      EXPECT_EQ(overlapping(searcher, text), naive_overlapping(patterns, text)) << describe_patterns;
      EXPECT_EQ(leftmost_longest(searcher, text), naive_leftmost_longest(patterns, text)) << describe_patterns;
    }
  }
}

// The only test here that expects a particular choice from Layout::Automatic: 20,000 terms of
// twelve letters have to lead to the sparse layout.
TEST(AhoCorasickDifferential, LargeTermListGetsSparseLayoutAndFindsPlantedTerms) {
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> letter('a', 'z');
  std::vector<std::string> terms(20000);
  for (std::string& t : terms) {
    for (int k = 0; k < 12; ++k) t += static_cast<char>(letter(rng));
  }
  terms.push_back(terms[5].substr(0, 6));  // a prefix of a longer term
  const AhoCorasick searcher = build(terms, Layout::Automatic);
  EXPECT_EQ(searcher.layout(), Layout::Sparse);

  std::uniform_int_distribution<std::size_t> pick(0, terms.size() - 1);
  std::string text;
  // Each round adds a full term, a random letter and the first nine letters of terms[5]. That stub
  // contains the six-letter term added above but normally breaks off before the full one, so the
  // search has to fall back to the shorter match. Sixty rounds make at most 1,320 bytes, which
  // keeps the naive matchers affordable with 20,001 terms.
  for (int k = 0; k < 60; ++k) text += terms[pick(rng)] + static_cast<char>(letter(rng)) + terms[5].substr(0, 9);
  EXPECT_EQ(overlapping(searcher, text), naive_overlapping(terms, text));
  EXPECT_EQ(leftmost_longest(searcher, text), naive_leftmost_longest(terms, text));
}

// A builder of its own, because Questions::Both does not include this search.
AhoCorasick build_first_at_start(const std::vector<std::string>& patterns, Layout layout) {
  const std::vector<std::string_view> views(patterns.begin(), patterns.end());
  return AhoCorasick(views, AhoCorasick::Questions::FirstAtEachStart, layout);
}

// Random sets as above, and sets in many lengths that are prefixes and
// suffixes of each other ("ab", "aab", "aaab", ...; "a", "aa", ...), in
// random order so the first-listed is not always the shortest.
std::vector<std::string> many_lengths(std::mt19937& rng) {
  std::vector<std::string> patterns;
  const std::size_t count = 1 + rng() % 30;
  const int shape = static_cast<int>(rng() % 3);
  // Shape 0 makes each pattern a suffix of the next, shape 2 a prefix of the next, and shape 1,
  // runs of one letter, both at once. Lengths go up to 31 bytes.
  for (std::size_t k = 1; k <= count; ++k) {
    if (shape == 0) patterns.push_back(std::string(k, 'a') + 'b');
    if (shape == 1) patterns.push_back(std::string(k, 'a'));
    if (shape == 2) patterns.push_back('b' + std::string(k, 'a'));
  }
  std::shuffle(patterns.begin(), patterns.end(), rng);
  return patterns;
}

TEST(AhoCorasickDifferential, FirstAtStartNamesTheSmallestIdAtEachStartOfARange) {
  std::mt19937 rng(41);
  for (const Alphabet& alphabet : kAlphabets) {
    SCOPED_TRACE(alphabet.name);
    for (int round = 0; round < 300; ++round) {
      // Every third round uses many_lengths, but only with the two small alphabets, whose texts
      // are made of the same letters a and b. Texts from the other alphabets would rarely contain
      // such patterns by chance.
      const std::vector<std::string> patterns =
          round % 3 == 2 && alphabet.units.size() <= 3 ? many_lengths(rng) : random_patterns(alphabet, rng);
      for (const Layout layout : kForcedLayouts) {
        const AhoCorasick searcher = build_first_at_start(patterns, layout);
        ASSERT_EQ(searcher.layout(), layout);
        for (int t = 0; t < 6; ++t) {
          const std::string text = random_text(alphabet, patterns, rng, rng() % 40);
          // A range anywhere in the text, possibly empty or running past it.
          const std::size_t from = rng() % (text.size() + 1);
          // Reaches up to two bytes past the end: with 10 bytes of text and from 4, to lies
          // between 4 and 12.
          const std::size_t to = from + rng() % (text.size() - from + 3);
          SCOPED_TRACE(describe(patterns, text) + "\nrange " + std::to_string(from) + ".." + std::to_string(to));
          EXPECT_EQ(first_at_start(searcher, text, from, to), naive_first_at_start(patterns, text, from, to));
        }
      }
    }
  }
}

// A searcher answers the searches it was built for; the others find nothing.
TEST(AhoCorasickDifferential, FirstAtStartAndTheOtherSearchesAnswerOnlyWhatTheyWereBuiltFor) {
  const std::vector<std::string> patterns = {"ab", "b"};
  const std::string text = "abab";
  const AhoCorasick first = build_first_at_start(patterns, Layout::Automatic);
  const AhoCorasick both = build(patterns, Layout::Automatic);
  // "ab" is listed first and wins at 0 and 2; at 1 and 3 only "b" begins. The hits overlap, as
  // each start is answered on its own.
  EXPECT_EQ(first_at_start(first, text, 0, text.size()),
            (std::vector<Hit>{{0, 0, 2}, {1, 1, 2}, {0, 2, 4}, {1, 3, 4}}));
  EXPECT_EQ(first.longest_pattern(), 2u);
  EXPECT_TRUE(first_at_start(both, text, 0, text.size()).empty());
  EXPECT_TRUE(leftmost_longest(first, text).empty());
  EXPECT_TRUE(overlapping(first, text).empty());
}

// Expected hits are in the order the searches report them: overlapping by end and then by start,
// leftmost-longest by position. The pattern number in a Hit is its index in patterns.
struct SearchCase {
  const char* name;
  std::vector<std::string> patterns;
  std::string text;
  std::vector<Hit> overlapping;
  std::vector<Hit> leftmost_longest;
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

// In "longer_candidate_fails_shorter_inside_wins", "abcd" is under way from 0 when x breaks it,
// and the "bc" passed at 1 to 3 must still be reported. With duplicates, the overlapping search
// names both ids and leftmost-longest only the smaller. The UTF-8 literals are split before the
// letter e because a hex escape takes in every hex digit that follows it, and e is one.
const SearchCase kSearchCases[] = {
    {"term_overlapping_itself", {"aa"}, "aaaa", {{0, 0, 2}, {0, 1, 3}, {0, 2, 4}}, {{0, 0, 2}, {0, 2, 4}}},
    {"he_she_his_hers", {"he", "she", "his", "hers"}, "ushers", {{1, 1, 4}, {0, 2, 4}, {3, 2, 6}}, {{1, 1, 4}}},
    {"prefix_of_another", {"ab", "abc"}, "abcab", {{0, 0, 2}, {1, 0, 3}, {0, 3, 5}}, {{1, 0, 3}, {0, 3, 5}}},
    {"leftmost_beats_longer_later", {"bcdef", "ab"}, "abcdef", {{1, 0, 2}, {0, 1, 6}}, {{1, 0, 2}}},
    {"longer_candidate_fails_shorter_inside_wins", {"abcd", "bc"}, "abcx", {{1, 1, 3}}, {{1, 1, 3}}},
    {"longer_candidate_completes", {"abcd", "bc"}, "abcd", {{1, 1, 3}, {0, 0, 4}}, {{0, 0, 4}}},
    {"each_short_match_while_long_candidate_runs",
     {"a", "aaaab"},
     "aaaaaa",
     {{0, 0, 1}, {0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}, {0, 5, 6}},
     {{0, 0, 1}, {0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}, {0, 5, 6}}},
    {"duplicates_each_id_then_smallest",
     {"x", "y", "x"},
     "xx",
     {{0, 0, 1}, {2, 0, 1}, {0, 1, 2}, {2, 1, 2}},
     {{0, 0, 1}, {0, 1, 2}}},
    {"empty_pattern_never_reported", {"", "a"}, "aa", {{1, 0, 1}, {1, 1, 2}}, {{1, 0, 1}, {1, 1, 2}}},
    {"utf8_sequences",
     {"\xC3\xA9",
      "\xC3\xA9"
      "e"},
     "\xC3\xA9\xC3\xA9"
     "e",
     {{0, 0, 2}, {0, 2, 4}, {1, 2, 5}},
     {{0, 0, 2}, {1, 2, 5}}},
    {"no_patterns", {}, "abc", {}, {}},
};

// Adds nothing to the fixture; the tuple lets Combine run each case in each layout as a test of
// its own.
class AhoCorasickSearch : public ::testing::TestWithParam<std::tuple<SearchCase, Layout>> {};

TEST_P(AhoCorasickSearch, ReportsExpectedOccurrences) {
  const auto& [c, layout] = GetParam();
  const AhoCorasick searcher = build(c.patterns, layout);
  ASSERT_EQ(searcher.layout(), layout);
  EXPECT_EQ(overlapping(searcher, c.text), c.overlapping);
  EXPECT_EQ(leftmost_longest(searcher, c.text), c.leftmost_longest);
}

INSTANTIATE_TEST_SUITE_P(Cases, AhoCorasickSearch,
                         ::testing::Combine(::testing::ValuesIn(kSearchCases), ::testing::ValuesIn(kForcedLayouts)),
                         [](const auto& info) {
                           // Test names within a suite must be unique, so the layout is appended
                           // to the case name. GoogleTest accepts only letters, digits and
                           // underscores here, which new case names must keep to.
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == Layout::Dense ? "_dense" : "_sparse");
                         });

// Here the expected hits go by ascending start, because the helper reverses what the search
// reports.
struct FirstCase {
  const char* name;
  std::vector<std::string> patterns;
  std::string text;
  std::vector<Hit> first_at_start;
};

void PrintTo(const FirstCase& c, std::ostream* os) { *os << c.name; }

// List order decides, not length. In "longest_listed_first", "aaa" wins at 0 and 1, but at 2 only
// two bytes are left, so "aa" is the first that fits, and at 3 only "a" does.
const FirstCase kFirstCases[] = {
    {"shortest_listed_first", {"a", "aa", "aaa"}, "aaaa", {{0, 0, 1}, {0, 1, 2}, {0, 2, 3}, {0, 3, 4}}},
    {"longest_listed_first", {"aaa", "aa", "a"}, "aaaa", {{0, 0, 3}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}}},
    {"listed_first_in_the_middle", {"aaab", "ab", "aab"}, "aaab", {{0, 0, 4}, {2, 1, 4}, {1, 2, 4}}},
    {"suffix_listed_first", {"b", "ab"}, "aab", {{1, 1, 3}, {0, 2, 3}}},
    {"duplicates_smallest_id", {"x", "y", "x"}, "xx", {{0, 0, 1}, {0, 1, 2}}},
    {"empty_pattern_never_reported", {"", "a"}, "aa", {{1, 0, 1}, {1, 1, 2}}},
    {"utf8_sequences",
     {"\xC3\xA9"
      "e",
      "\xC3\xA9"},
     "\xC3\xA9\xC3\xA9"
     "e",
     {{1, 0, 2}, {0, 2, 5}}},
    {"no_patterns", {}, "abc", {}},
};

class AhoCorasickFirstAtStart : public ::testing::TestWithParam<std::tuple<FirstCase, Layout>> {};

TEST_P(AhoCorasickFirstAtStart, NamesTheFirstListedPatternAtEachStart) {
  const auto& [c, layout] = GetParam();
  const AhoCorasick searcher = build_first_at_start(c.patterns, layout);
  // The range spans the whole text; narrower ranges are left to the random test.
  EXPECT_EQ(first_at_start(searcher, c.text, 0, c.text.size()), c.first_at_start);
}

INSTANTIATE_TEST_SUITE_P(Cases, AhoCorasickFirstAtStart,
                         ::testing::Combine(::testing::ValuesIn(kFirstCases), ::testing::ValuesIn(kForcedLayouts)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == Layout::Dense ? "_dense" : "_sparse");
                         });

// The two flags are independent, and the cases below cover all four combinations.
struct ScanCase {
  const char* name;
  std::vector<std::string> patterns;
  std::string text;
  bool contains_pattern;
  bool ends_inside_pattern_prefix;
};

void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

// In "pattern_early_prefix_late" the match at 0 must not end the scan, because the "xy" at the end
// still has to set the second flag. In "ends_with_pattern_that_is_also_a_prefix", the final "ab"
// is both a whole pattern and the beginning of "abc".
const ScanCase kScanCases[] = {
    {"ends_with_proper_prefix", {"abc"}, "xab", false, true},
    {"ends_with_whole_pattern_only", {"abc"}, "xabc", true, false},
    {"ends_with_pattern_that_is_also_a_prefix", {"ab", "abc"}, "xab", true, true},
    {"prefix_broken_before_end", {"abc"}, "abx", false, false},
    {"pattern_early_prefix_late", {"ab", "xyz"}, "ab0123456789xy", true, true},
    {"pattern_early_nothing_late", {"ab", "xyz"}, "ab0123456789", true, false},
    {"empty_text", {"abc"}, "", false, false},
};

class AhoCorasickScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(AhoCorasickScan, SummarisesText) {
  const ScanCase& c = GetParam();
  // The layouts are looped over here instead of being a test parameter, so the case name alone is
  // a unique test name.
  for (const Layout layout : kForcedLayouts) {
    const auto summary = build(c.patterns, layout).scan(c.text);
    EXPECT_EQ(summary.contains_pattern, c.contains_pattern);
    EXPECT_EQ(summary.ends_inside_pattern_prefix, c.ends_inside_pattern_prefix);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AhoCorasickScan, ::testing::ValuesIn(kScanCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct InsideCase {
  const char* name;
  std::vector<std::string> patterns;
  bool inside;
};

void PrintTo(const InsideCase& c, std::ostream* os) { *os << c.name; }

// "abc" and "bcd" share "bc", yet neither contains the other, so a mere overlap must not count.
// "ab" and "ba" have equal length, where only identical patterns could contain each other.
const InsideCase kInsideCases[] = {
    {"disjoint", {"abc", "bcd"}, false},         {"rotations", {"ab", "ba"}, false},
    {"in_the_middle", {"abc", "b"}, true},       {"as_prefix", {"abc", "ab"}, true},
    {"as_suffix", {"abc", "bc"}, true},          {"identical", {"a", "a"}, true},
    {"empty_pattern_ignored", {"", "a"}, false}, {"none", {}, false},
};

class AhoCorasickInside : public ::testing::TestWithParam<InsideCase> {};

// The answer comes from the pattern set alone, so no text is searched.
TEST_P(AhoCorasickInside, TellsWhetherAPatternOccursInAnother) {
  const InsideCase& c = GetParam();
  for (const Layout layout : kForcedLayouts) {
    EXPECT_EQ(build(c.patterns, layout).any_pattern_inside_another(), c.inside);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AhoCorasickInside, ::testing::ValuesIn(kInsideCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace textveil::literal
