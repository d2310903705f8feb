// The opt-in detector as a whole: its options and their errors, the tie
// order of callers' patterns and recognizers, what a refused candidate
// leaves to be found, and private-key blocks in a mask stream.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "textveil/anonymizer.hpp"
#include "textveil/detector.hpp"
#include "textveil/session.hpp"
#include "textveil/session_mask_stream.hpp"

namespace textveil {
namespace {

struct Found {
  std::string type;
  std::string value;
  friend bool operator==(const Found&, const Found&) = default;
};

std::ostream& operator<<(std::ostream& os, const Found& f) { return os << f.type << ":" << f.value; }

std::vector<Found> found(const EntityDetector& detector, std::string_view text) {
  std::vector<Found> out;
  for (const DetectedEntity& e : detector.detect(text, nullptr)) {
    out.push_back(Found{std::string(result_type(e.entity_type)), e.value});
  }
  return out;
}

EntityDetector detector_of(DetectorOptions options) {
  auto made = EntityDetector::create(options);
  EXPECT_TRUE(made.ok()) << (made.ok() ? "" : made.error().message());
  return std::move(made).value();
}

TEST(OptInDetector, RefusesUnknownNamesRegionsAndBadPatternsNamingThemByPlace) {
  struct Case {
    DetectorOptions options;
    EngineErrorKind kind;
    std::string message_start;
  };
  std::vector<Case> cases = {
      {{.recognizers = {"email", "passport"}},
       EngineErrorKind::UnknownRecognizer,
       "Unknown recognizer: entities[1] is not a recognizer; the names are "},
      {{.recognizers = {"phone"}, .phone_regions = {"US", "ZZ"}},
       EngineErrorKind::UnknownPhoneRegion,
       "Unknown phone region: phoneRegions[1] "},
      {{.patterns = {{.name = "ID", .regex = "a\\qb"}}},
       EngineErrorKind::InvalidPattern,
       "Invalid pattern: patterns.ID does not compile at offset 1: unsupported escape"},
      {{.patterns = {{.name = "OPT", .regex = "x?"}}},
       EngineErrorKind::InvalidPattern,
       "Invalid pattern: patterns.OPT can match the empty string"},
  };
  for (const Case& c : cases) {
    auto made = EntityDetector::create(c.options);
    ASSERT_FALSE(made.ok()) << c.message_start;
    EXPECT_EQ(made.error().kind, c.kind);
    EXPECT_EQ(made.error().message().substr(0, c.message_start.size()), c.message_start);
  }
}

TEST(OptInDetector, CallersPatternsWinTiesThenRecognizersInTheirOrder) {
  const EntityDetector with_ticket = detector_of(
      {.recognizers = {"phone", "email"}, .patterns = {{.name = "TICKET", .regex = "\\b\\d{3}-\\d{3}-\\d{4}\\b"}}});
  EXPECT_EQ(found(with_ticket, "call 415-555-0178"), (std::vector<Found>{{"TICKET", "415-555-0178"}}));
  // A URL holding an address starts first and takes it whole.
  const EntityDetector web = detector_of({.recognizers = {"email", "url", "ip_address"}});
  EXPECT_EQ(found(web, "see http://10.0.0.1/a?u=jo@x.io now"),
            (std::vector<Found>{{"url", "http://10.0.0.1/a?u=jo@x.io"}}));
}

TEST(OptInDetector, ARefusedCandidateLeavesWhatFollowsToBeFound) {
  const EntityDetector d = detector_of({.recognizers = {"phone", "credit_card"}});
  const std::vector<std::pair<std::string, std::vector<Found>>> cases = {
      // The candidate runs on over a count; the number before it is taken
      // where the count is joined otherwise than the number's own groups.
      {"call 415-555-0178 10 times", {{"phone", "415-555-0178"}}},
      {"call 415 555 0178 10 times", {}},
      // Bare digits are a phone only after a word that says so.
      {"phone_number=4155550178", {{"phone", "4155550178"}}},
      {"携帯電話4155550178まで", {{"phone", "4155550178"}}},
      {"epoch 4155550178", {}},
      // Pieces of versions, decimals and addresses are no numbers.
      {"kVersion 18.5.754.203", {}},
      {"pi is 6.154937 or 26.27.11", {}},
      {"415-555-0178/415-555-0179", {{"phone", "415-555-0178"}, {"phone", "415-555-0179"}}},
      // A quantity before a card: the card inside the longer run is found.
      {"2 4111 1111 1111 1111", {{"creditcard", "4111 1111 1111 1111"}}},
      {"order 4111 1111 1111 1112", {}},
      {"ticket 123456 closed", {}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(found(d, text), expected) << text;
}

TEST(OptInDetector, ACallersPatternIsCheckedAndLooksForItsContextWordsBefore) {
  const EntityDetector d = detector_of(
      {.patterns = {
           {.name = "MRN", .regex = "\\b\\d{10}\\b", .context = {"patient", "MRN"}},
           {.name = "ACCOUNT", .regex = "\\b\\d{4}( ?\\d{4}){3}\\b", .validation = CandidateValidation::Luhn},
       }});
  const std::vector<std::pair<std::string, std::vector<Found>>> cases = {
      {"PATIENT 4829104821", {{"MRN", "4829104821"}}},
      {"mrn:4829104821", {{"MRN", "4829104821"}}},
      {"patientId=4829104821", {{"MRN", "4829104821"}}},  // a word that begins with one counts
      {"outpatient 4829104821", {}},                      // one glued to letters before does not
      {"invoice 4829104821", {}},
      {"4111 1111 1111 1111", {{"ACCOUNT", "4111 1111 1111 1111"}}},
      {"4111 1111 1111 1112", {}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(found(d, text), expected) << text;
}

std::string labels_only(const std::string& masked) {
  static const std::regex placeholder("([A-Z_]+?)_[0-9a-f]{32}");
  return std::regex_replace(masked, placeholder, "<$1>");
}

// Every way of cutting a text with a private-key block in two pieces, and
// the text byte by byte, masks as the whole text does.
TEST(OptInDetector, AMaskStreamHoldsAPrivateKeyBlockUntilItEnds) {
  auto made = Anonymizer::create(DetectorOptions{.recognizers = {"secret", "email"}});
  ASSERT_TRUE(made.ok());
  const auto anonymizer = std::make_shared<const Anonymizer>(std::move(made).value());
  const std::string text =
      "from jo@x.io\n-----BEGIN RSA PRIVATE "
      "KEY-----\nMIIEowIBAAKCAQEAu1SU1LfVLPHCozMxH2Mo4lgOEePzNm0tRgeLezV6ffAt0gun\n"
      "VTLw7onLRnrq0/IzW7yWR7QkrmBL7jTKEn5u+qKhbwKfBstIs+bMY2Zkp18gnTxK\n-----END RSA PRIVATE KEY-----\nbye\n";
  const std::string whole = labels_only(anonymizer->anonymize(text).value().anonymized_text);
  ASSERT_EQ(whole, "from <EMAIL>\n<SECRET>\nbye\n");
  auto streamed = [&](const std::vector<std::size_t>& cuts) {
    AnonymizerSession session(anonymizer, {});
    SessionMaskStream stream = session.mask_stream({});
    std::string out;
    std::size_t at = 0;
    for (std::size_t cut : cuts) {
      out += stream.write(std::string_view(text).substr(at, cut - at)).value();
      // Nothing of the block goes out before its end line has come.
      EXPECT_EQ(out.find("MIIE"), std::string::npos);
      at = cut;
    }
    out += stream.write(std::string_view(text).substr(at)).value();
    out += stream.end().value();
    return labels_only(out);
  };
  for (std::size_t cut = 1; cut < text.size(); ++cut) EXPECT_EQ(streamed({cut}), whole) << cut;
  std::vector<std::size_t> every;
  for (std::size_t i = 1; i < text.size(); ++i) every.push_back(i);
  EXPECT_EQ(streamed(every), whole);
}

TEST(OptInDetector, AnUnendedBlockIsLetGoOnceItIsLongerThanAnyBlock) {
  auto made = Anonymizer::create(DetectorOptions{.recognizers = {"secret"}});
  ASSERT_TRUE(made.ok());
  const auto anonymizer = std::make_shared<const Anonymizer>(std::move(made).value());
  AnonymizerSession session(anonymizer, {});
  SessionMaskStream stream = session.mask_stream({});
  std::string out = stream.write("-----BEGIN PRIVATE KEY-----\n").value();
  EXPECT_EQ(out, "");
  const std::string line(2047, 'A');
  for (int i = 0; i < 10 && out.empty(); ++i) out += stream.write(line + "\n").value();
  EXPECT_EQ(out.substr(0, 28), "-----BEGIN PRIVATE KEY-----\n");
}

}  // namespace
}  // namespace textveil
