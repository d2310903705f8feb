/*
 * Feeds text to a session's mask stream in pieces and checks that it comes out masked as one
 * anonymize_text call masks the whole. The comparisons use two sessions with the same seed, one
 * for the whole text and one for the stream, and reduce both outputs to type labels, since each
 * session draws its own placeholders. stream_in_pieces writes the pieces in order, notes how much
 * has come out, and then calls end() for the rest. Fixed cases put line breaks inside terms and
 * seeded values, and a property test does the same with random ones.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "textveil/anonymizer.hpp"
#include "textveil/session.hpp"
#include "textveil/session_mask_stream.hpp"

namespace textveil {
namespace {

std::shared_ptr<const Anonymizer> make_anonymizer() {
  auto a = Anonymizer::create(std::vector<EntityType>{EntityKind::Email, EntityKind::Phone, EntityKind::Url});
  EXPECT_TRUE(a.ok());
  return std::make_shared<const Anonymizer>(std::move(a).value());
}

// Placeholders stand for their values by label alone, so two maskings of
// one text compare equal when they masked the same spans.
std::string labels_only(const std::string& masked) {
  // Seeded keys such as ADDR_1 lack the 32 hex digits, so they are left alone and compared
  // exactly.
  static const std::regex placeholder("([A-Z]+)_[0-9a-f]{32}");
  return std::regex_replace(masked, placeholder, "<$1>");
}

struct Streamed {
  std::string out;
  std::size_t before_end = 0;  // bytes handed out before end()
};

// The cuts must be rising offsets within the text. With none, the whole text goes out in a single
// write; cuts 1 and 3 of a five-byte text give pieces of 1, 2 and 2 bytes.
Streamed stream_in_pieces(AnonymizerSession& session, const CustomEntities& terms, std::string_view text,
                          const std::vector<std::size_t>& cuts) {
  SessionMaskStream stream = session.mask_stream(terms);
  Streamed s;
  std::size_t at = 0;
  for (std::size_t cut : cuts) {
    auto out = stream.write(text.substr(at, cut - at));
    EXPECT_TRUE(out.ok());
    s.out += out.value();
    at = cut;
  }
  auto out = stream.write(text.substr(at));
  EXPECT_TRUE(out.ok());
  s.out += out.value();
  // Taken between the last write and end(), so it leaves out what the stream held back until the
  // end.
  s.before_end = s.out.size();
  auto rest = stream.end();
  EXPECT_TRUE(rest.ok());
  s.out += rest.value();
  return s;
}

std::vector<std::size_t> every_byte(std::string_view text) {
  std::vector<std::size_t> cuts;
  // Starts at 1 so that the first piece is not empty: "abc" gives cuts 1 and 2, and an empty text
  // gives none.
  for (std::size_t i = 1; i < text.size(); ++i) cuts.push_back(i);
  return cuts;
}

std::string repeated(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Terms are handed to the masking calls and the seed to the session, so a row can test either way
// of making a value known.
struct StreamCase {
  const char* name;
  CustomEntities terms;
  Mapping seed;
  std::string text;
};

// The stream masks what one call over the whole text masks, byte by byte,
// and hands most of it out before the end even where every line end lies
// inside an entity.
TEST(SessionMaskStream, MasksAsTheWholeTextAndEmitsBeforeTheEnd) {
  const std::vector<StreamCase> cases = {
      {"term with a leading line break at every line end",
       {{EntityType::custom("T"), {"\nx"}}},
       {},
       "a" + repeated("\nx", 300)},
      {"chained addresses",
       {{EntityType::custom("A"), {"12 Elm St\nSpringfield"}}},
       {},
       repeated("12 Elm St\nSpringfield\n12 Elm St\n", 40)},
      {"term of two line breaks across e-mails",
       {{EntityType::custom("T"), {"ann\n\nbob", "b\nc"}}},
       {},
       repeated("mail ann\n\nbob@x.io then b\nc 555-123-4567\n", 30)},
      {"session value held from a seed",
       {},
       {{"ADDR_1", "12 Elm St\nSpringfield"}},
       repeated("ship to 12 Elm St\nSpringfield now\n", 30)},
      {"seeded value whose end is a line break",
       {},
       {{"V_1", "end\n"}, {"V_2", "\nstart"}},
       repeated("the end\nstart of ann@x.io\n", 30)},
      {"built-in patterns only", {}, {}, repeated("ann@x.io called 555-123-4567 from https://x.io/a\n", 30)},
  };
  for (const StreamCase& c : cases) {
    const auto anonymizer = make_anonymizer();
    AnonymizerSession whole_session(anonymizer, c.seed);
    auto whole = whole_session.anonymize_text(c.text, c.terms.empty() ? nullptr : &c.terms);
    ASSERT_TRUE(whole.ok()) << c.name;
    for (const bool bytewise : {true, false}) {
      // A fresh session for each way of cutting, so that values learned in one run cannot help the
      // next.
      AnonymizerSession session(anonymizer, c.seed);
      const Streamed s =
          stream_in_pieces(session, c.terms, c.text, bytewise ? every_byte(c.text) : std::vector<std::size_t>{});
      EXPECT_EQ(labels_only(s.out), labels_only(whole.value())) << c.name;
      auto restored = session.deanonymize(s.out);
      ASSERT_TRUE(restored.ok());
      EXPECT_EQ(restored.value(), c.text) << c.name;
      // Only the bytewise run is held to this: of 1000 bytes of output, at least 751 must have
      // come from write.
      if (bytewise) EXPECT_GT(s.before_end, s.out.size() * 3 / 4) << c.name << ": held back until the end";
    }
  }
}

// A value the session holds is masked across a piece's end, whichever
// call it came from.
TEST(SessionMaskStream, AMultiLineValueOfTheSessionIsMaskedAcrossPieces) {
  const auto anonymizer = make_anonymizer();
  AnonymizerSession session(anonymizer, {});
  const CustomEntities address = {{EntityType::custom("A"), {"12 Elm St\nSpringfield"}}};
  auto first = session.anonymize("to 12 Elm St\nSpringfield", &address);
  ASSERT_TRUE(first.ok());
  // The cuts fall on both sides of the line break at offset 17, which makes it a piece of its own.
  // The stream gets no terms, so it can know the address only from the session.
  const Streamed s = stream_in_pieces(session, {}, "ship to 12 Elm St\nSpringfield today\n", {17, 18});
  EXPECT_EQ(s.out, "ship to " + first.value().mapping.at(0).placeholder + " today\n");
}

// Random pieces of random texts over an alphabet where terms, values and
// line breaks collide: the stream agrees with the whole text.
TEST(SessionMaskStreamProperty, AnyPiecesMaskAsTheWholeText) {
  // The fixed seed repeats the same rounds on each run, so a reported round number can be
  // reproduced.
  std::mt19937 rng(7);
  const auto anonymizer = make_anonymizer();
  // The line break stands twice among eight characters, so it is drawn twice as often as the
  // others.
  const std::string alphabet = "ab\n\n x@.";
  for (int round = 0; round < 400; ++round) {
    CustomEntities terms = {{EntityType::custom("T"), {}}};
    for (int t = 0; t < 3; ++t) {
      std::string term;
      for (std::size_t n = 1 + rng() % 4; n > 0; --n) term += alphabet[rng() % alphabet.size()];
      terms[0].terms.push_back(term);
    }
    // The seeded value uses characters of the alphabet, so random texts can contain it, also with
    // a cut inside.
    Mapping seed = {{"S_1", std::string("b\na")}};
    std::string text;
    // Lengths run from 0 to 59, so an empty text is tried as well.
    for (std::size_t n = rng() % 60; n > 0; --n) text += alphabet[rng() % alphabet.size()];
    std::vector<std::size_t> cuts;
    for (std::size_t i = 1; i < text.size(); ++i) {
      if (rng() % 3 == 0) cuts.push_back(i);
    }
    AnonymizerSession whole_session(anonymizer, seed);
    auto whole = whole_session.anonymize_text(text, &terms);
    ASSERT_TRUE(whole.ok());
    AnonymizerSession session(anonymizer, seed);
    const Streamed s = stream_in_pieces(session, terms, text, cuts);
    ASSERT_EQ(labels_only(s.out), labels_only(whole.value()))
        << "round " << round << " text '" << text << "' terms '" << terms[0].terms[0] << "' '" << terms[0].terms[1]
        << "' '" << terms[0].terms[2] << "'";
  }
}

TEST(SessionMaskStream, OutputOverTheLimitFails) {
  const auto anonymizer = make_anonymizer();
  AnonymizerSession session(anonymizer, {});
  SessionMaskStream stream = session.mask_stream({{EntityType::custom("P"), {"x"}}}, 1000);
  // The input is only 101 bytes, but each x becomes a placeholder with 32 hex digits, so 100 of
  // them need over 3200 bytes against a limit of 1000.
  auto out = stream.write(repeated("x", 100) + "\n");
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.error().kind, EngineErrorKind::OutputTooLarge);
}

}  // namespace
}  // namespace textveil
