// A mask stream under each TermMatching, over every way to cut a small
// fixture into pieces: a whole-word check at a piece's end needs the
// character after it, and a folded term may cross a line break.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "textveil/anonymizer.hpp"
#include "textveil/session.hpp"
#include "textveil/session_mask_stream.hpp"

namespace textveil {
namespace {

// Placeholders carry 32 random hex digits, so only the label can be compared with a fixed
// expectation.
std::string labels_only(const std::string& masked) {
  static const std::regex placeholder("([A-Z]+)_[0-9a-f]{32}");
  return std::regex_replace(masked, placeholder, "<$1>");
}

// With first_text set, first_terms go to an ordinary call before the stream opens, so the stream
// can meet a value that only the session knows and none of its own terms name.
struct StreamCase {
  const char* name;
  TermMatching matching;
  CustomEntities terms;        // the stream's
  CustomEntities first_terms;  // a call before the stream, whose values the session then holds
  std::string first_text;
  std::string text;
  std::string masked;  // placeholders as <LABEL>
};

// The Kelvin sign is three bytes long, so some cuttings also split a character.
TEST(TermMaskStream, EveryCuttingMasksAsTheWholeText) {
  const EntityType t = EntityType::custom("T");
  const std::vector<StreamCase> cases = {
      {"whole words: a term, then a longer word",
       {true, false},
       {{t, {"Sam"}}},
       {},
       "",
       "Sam\nSamsung\nSam",
       "<T>\nSamsung\n<T>"},
      {"whole words: a term with a line break, glued on its last line",
       {true, false},
       {{t, {"a\nb"}}},
       {},
       "",
       "a\nbc a\nb\n",
       "a\nbc <T>\n"},
      {"whole words: a session value, glued on the next line",
       {true, false},
       {},
       {{t, {"x\ny"}}},
       "x\ny",
       "x\nyz x\ny.\n",
       "x\nyz <T>.\n"},
      {"ignore case: a folding that shrinks, across a line break",
       {false, true},
       {{t, {"k\nk"}}},
       {},
       "",
       "\u212A\nK k\nk\n",
       "<T> <T>\n"},
      {"both: each spelling whole, across a line break",
       {true, true},
       {{t, {"ab\nc"}}},
       {},
       "",
       "AB\nC aB\ncd\n",
       "<T> aB\ncd\n"},
  };
  for (const StreamCase& c : cases) {
    auto created = Anonymizer::create(std::vector<EntityType>{}, c.matching);
    ASSERT_TRUE(created.ok());
    const auto anonymizer = std::make_shared<const Anonymizer>(std::move(created).value());
    const std::size_t n = c.text.size();
    // The work doubles with each byte of a fixture: 10 bytes already make 512 streams, each with a
    // session of its own.
    ASSERT_LT(n, 20u) << c.name << ": every cutting is 2^(n-1) streams";
    // Bit i - 1 of `cuts` says whether a piece ends after byte i. For four bytes, cuts = 5 (binary
    // 101) writes [0, 1), [1, 3) and [3, 4).
    for (std::uint32_t cuts = 0; cuts < (1u << (n - 1)); ++cuts) {
      // A fresh session for each cutting, since values learned in an earlier one would be masked
      // without the terms.
      AnonymizerSession session(anonymizer, {});
      if (!c.first_text.empty()) ASSERT_TRUE(session.anonymize(c.first_text, &c.first_terms).ok());
      SessionMaskStream stream = session.mask_stream(c.terms);
      std::string out;
      std::size_t at = 0;
      for (std::size_t i = 1; i <= n; ++i) {
        // The last byte always closes a piece, whatever the bits say, so the whole text gets
        // written.
        if (i < n && (cuts & (1u << (i - 1))) == 0) continue;
        auto piece = stream.write(std::string_view(c.text).substr(at, i - at));
        ASSERT_TRUE(piece.ok());
        out += piece.value();
        at = i;
      }
      // Text held back while a match was undecided comes out here, so the output is complete only
      // with this part added.
      auto rest = stream.end();
      ASSERT_TRUE(rest.ok());
      out += rest.value();
      ASSERT_EQ(labels_only(out), c.masked) << c.name << ", cuts " << cuts;
      auto restored = session.deanonymize(out);
      ASSERT_TRUE(restored.ok());
      // Masking must also be reversible: the same session turns its placeholders back into the
      // exact text, including each spelling and line break.
      ASSERT_EQ(restored.value(), c.text) << c.name << ", cuts " << cuts;
    }
  }
}

}  // namespace
}  // namespace textveil
