// How terms match under each TermMatching, over fixtures that show each
// fault: a term inside a longer word, punctuation at a term's ends,
// spaceless scripts, and the foldings that change lengths or do nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textveil/detector.hpp"

namespace textveil {
namespace {

// The first flag is whole_words, the second ignore_case; both are off by default.
constexpr TermMatching kExact{};
constexpr TermMatching kWholeWords{true, false};
constexpr TermMatching kIgnoreCase{false, true};
constexpr TermMatching kBoth{true, true};

struct Found {
  std::string value;
  std::uint64_t start;
  friend bool operator==(const Found&, const Found&) = default;
};
// Lets a failed comparison print matches readably, such as 'Sam'@13.
std::ostream& operator<<(std::ostream& o, const Found& f) { return o << "'" << f.value << "'@" << f.start; }

// The detector is created with no entity types of its own, so whatever it reports comes from the
// terms. Each value is the spelling found in the text, not the one listed.
std::vector<Found> found(TermMatching matching, const std::vector<std::string>& terms, const std::string& text) {
  auto detector = EntityDetector::create({}, matching);
  EXPECT_TRUE(detector.ok());
  const CustomEntities custom = {{EntityType::custom("T"), terms}};
  std::vector<Found> out;
  for (const DetectedEntity& e : detector.value().detect(text, &custom)) out.push_back({e.value, e.start});
  return out;
}

// The order of `terms` matters, because where several match at one place the first-listed wins;
// `expected` is in text order.
struct MatchCase {
  const char* name;
  TermMatching matching;
  std::vector<std::string> terms;
  std::string text;
  std::vector<Found> expected;
};

TEST(TermMatching, FindsWhatEachMatchingFinds) {
  // Several rows rest on what stands next to a match. In "Samsung and Sam" the first-listed "Sam"
  // also fits at 0, but the "s" after it rules it out, which leaves the place to "Samsung". In
  // "ANNA ann" the same happens to "Ann" and "ANN" before "Anna" is taken. A boundary is asked for
  // only at an end of the term that is itself a word character, so "C++" is found in "C++x" at 5
  // but not in "xC++". Thai and Hangul letters take three bytes each, which puts the second "ok"
  // at 12.
  const std::vector<MatchCase> cases = {
      {"exact: a term inside a longer word", kExact, {"Sam"}, "Sam bought a Samsung", {{"Sam", 0}, {"Sam", 13}}},
      {"whole words: not inside a longer word", kWholeWords, {"Sam"}, "Sam bought a Samsung", {{"Sam", 0}}},
      {"whole words: a shorter term wins where the first-listed is inside a word",
       kWholeWords,
       {"Sam", "Samsung"},
       "Samsung and Sam",
       {{"Samsung", 0}, {"Sam", 12}}},
      {"whole words: at a sentence's end", kWholeWords, {"Sam"}, "I met Sam.", {{"Sam", 6}}},
      {"whole words: nor after a letter, a digit or an underscore",
       kWholeWords,
       {"Sam"},
       "xSam 2Sam _Sam Sam_ -Sam-",
       {{"Sam", 21}}},
      {"whole words: a trailing combining mark continues the word",
       kWholeWords,
       {"Jose"},
       "Jose\u0301 Jose",
       {{"Jose", 7}}},
      {"whole words: punctuation at a term's end needs no boundary after it",
       kWholeWords,
       {"C++"},
       "C++, C++x, xC++",
       {{"C++", 0}, {"C++", 5}}},
      {"whole words: punctuation at a term's start needs no boundary before it",
       kWholeWords,
       {"@acme"},
       "@acme, @acmecorp, me@acme",
       {{"@acme", 0}, {"@acme", 20}}},
      {"whole words: a term glued to a spaceless script",
       kWholeWords,
       {"\u5C71\u7530", "Tanaka"},
       "\u5C71\u7530\u3055\u3093 \u6771\u5C71\u7530 Tanaka\u3055\u3093 xTanaka",
       {{"\u5C71\u7530", 0}, {"\u5C71\u7530", 16}, {"Tanaka", 23}}},
      {"whole words: Thai and Hangul letters are separators too",
       kWholeWords,
       {"ok"},
       "\u0E01ok\u0E02 \uD55Cok\uAE00 \u00E9ok",
       {{"ok", 3}, {"ok", 12}}},
      {"ignore case: each spelling its own value",
       kIgnoreCase,
       {"jane"},
       "Jane, JANE and jAnE",
       {{"Jane", 0}, {"JANE", 6}, {"jAnE", 15}}},
      {"ignore case: Greek final sigma folds as sigma",
       kIgnoreCase,
       {"\u039F\u0394\u039F\u03A3"},
       "\u03BF\u03B4\u03BF\u03C2 \u03BF\u03B4\u03BF\u03C3 \u039F\u0394\u039F\u03A3",
       {{"\u03BF\u03B4\u03BF\u03C2", 0}, {"\u03BF\u03B4\u03BF\u03C3", 9}, {"\u039F\u0394\u039F\u03A3", 18}}},
      // Simple folding has no entry for U+0130 and none for dotless i, and
      // I folds to dotted i: İ matches only itself, ı only itself.
      {"ignore case: dotted capital I and dotless i fold to themselves",
       kIgnoreCase,
       {"istanbul"},
       "\u0130stanbul ISTANBUL \u0131stanbul",
       {{"ISTANBUL", 10}}},
      {"ignore case: the rest of a word with a dotted capital I folds",
       kIgnoreCase,
       {"\u0130STANBUL"},
       "\u0130stanbul istanbul",
       {{"\u0130stanbul", 0}}},
      {"ignore case: the Kelvin sign, three bytes, matches k",
       kIgnoreCase,
       {"kelvin", "\u212A"},
       "\u212Aelvin KELVIN k",
       {{"\u212Aelvin", 0}, {"KELVIN", 9}, {"k", 16}}},
      // Full folding would make ß "ss"; simple folding leaves it, and folds
      // only the capital ẞ to it.
      {"ignore case: sharp s folds to itself, capital sharp s to it",
       kIgnoreCase,
       {"stra\u00DFe"},
       "STRASSE Stra\u00DFe STRA\u1E9EE strasse",
       {{"Stra\u00DFe", 8}, {"STRA\u1E9EE", 16}}},
      {"both: whole words in any case", kBoth, {"SAM"}, "sam, Samsung, SAM.", {{"sam", 0}, {"SAM", 14}}},
      {"both: a folding that shrinks before a boundary", kBoth, {"ok"}, "O\u212A OK\u212A", {{"O\u212A", 0}}},
      {"both: spellings of one term listed twice count once, the first wins",
       kBoth,
       {"Ann", "ANN", "Anna"},
       "ANNA ann",
       {{"ANNA", 0}, {"ann", 5}}},
  };
  // The whole list is compared, so a missing match, an extra one or a wrong offset fails the row,
  // and the rows after it still run.
  for (const MatchCase& c : cases) {
    EXPECT_EQ(found(c.matching, c.terms, c.text), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace textveil
