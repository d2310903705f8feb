/*
 * Runs sample texts through the "iban" recognizer and compares the values it returns with each
 * row's list, then builds a number for every country in the table and sends it through both the
 * recognizer and is_iban. A value has to have a known country code, that country's exact length
 * and check digits that give the remainder 1 mod 97.
 */
#include <gtest/gtest.h>

#include <string>

#include "recognizers/iban.hpp"
#include "support/recognizer_rows.hpp"

namespace textveil {
namespace {

using testing::RecognizerCase;

class Ibans : public ::testing::TestWithParam<RecognizerCase> {};

TEST_P(Ibans, FindsExactlyTheseValues) { testing::expect_recognized("iban", GetParam()); }

// Spaces are kept in the reported value, and letters may appear after the check digits. Lower case
// is accepted when the whole number uses it; the mixed form is refused below.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Ibans,
    ::testing::Values(
        RecognizerCase{"GermanyGrouped", "DE89 3704 0044 0532 0130 00", {"DE89 3704 0044 0532 0130 00"}},
        RecognizerCase{"GermanyPlain", "DE89370400440532013000", {"DE89370400440532013000"}},
        RecognizerCase{"BritainPlain", "GB82WEST12345698765432", {"GB82WEST12345698765432"}},
        RecognizerCase{"BritainGrouped", "GB82 WEST 1234 5698 7654 32", {"GB82 WEST 1234 5698 7654 32"}},
        RecognizerCase{
            "FranceLetterInside", "FR14 2004 1010 0505 0001 3M02 606", {"FR14 2004 1010 0505 0001 3M02 606"}},
        RecognizerCase{"NorwayShortest", "NO93 8601 1117 947", {"NO93 8601 1117 947"}},
        RecognizerCase{"MaltaLetters", "MT84MALT011000012345MTLCAST001S", {"MT84MALT011000012345MTLCAST001S"}},
        RecognizerCase{"SaintLuciaLongest",
                       "LC55 HEMM 0001 0001 0012 0012 0002 3015",
                       {"LC55 HEMM 0001 0001 0012 0012 0002 3015"}},
        RecognizerCase{"LowerCase", "de89 3704 0044 0532 0130 00", {"de89 3704 0044 0532 0130 00"}}),
    testing::CaseName{});

// A German number has 22 characters, so the rows with 21 and 23 are refused. The longer one must
// not be cut down to the valid 22 at its front.
INSTANTIATE_TEST_SUITE_P(NearMisses, Ibans,
                         ::testing::Values(RecognizerCase{"CheckDigitsWrong", "DE89370400440532013001", {}},
                                           RecognizerCase{"OneDigitOffGrouped", "GB82 WEST 1234 5698 7654 31", {}},
                                           RecognizerCase{"TooShortForCountry", "DE8937040044053201300", {}},
                                           RecognizerCase{"TooLongForCountry", "DE893704004405320130001", {}},
                                           RecognizerCase{"UnknownCountry", "XX89370400440532013000", {}},
                                           RecognizerCase{"MixedCase", "GB82west12345698765432", {}},
                                           RecognizerCase{"GluedToLetters", "xDE89370400440532013000", {}},
                                           RecognizerCase{"TwoSpaces", "DE89  3704 0044 0532 0130 00", {}}),
                         testing::CaseName{});

// In the last row the country's length ends the value: after 22 characters the group 1234 is left
// out, although a single space joins it like any other group. Japanese letters may touch the
// number, unlike the Latin x above.
INSTANTIATE_TEST_SUITE_P(
    Contexts, Ibans,
    ::testing::Values(
        RecognizerCase{"SentenceEnd", "Pay to DE89 3704 0044 0532 0130 00.", {"DE89 3704 0044 0532 0130 00"}},
        RecognizerCase{"Label", "IBAN: GB82WEST12345698765432", {"GB82WEST12345698765432"}},
        RecognizerCase{"Json", R"({"k":"DE89370400440532013000","n":1})", {"DE89370400440532013000"}},
        RecognizerCase{"KeyValue", "iban=DE89370400440532013000&x=1", {"DE89370400440532013000"}},
        RecognizerCase{"Markdown", "*IBAN* `DE89 3704 0044 0532 0130 00`", {"DE89 3704 0044 0532 0130 00"}},
        RecognizerCase{"Csv", "a,DE89370400440532013000,b", {"DE89370400440532013000"}},
        RecognizerCase{"Cjk", "口座DE89370400440532013000まで", {"DE89370400440532013000"}},
        RecognizerCase{"NumberAfter", "DE89 3704 0044 0532 0130 00 1234", {"DE89 3704 0044 0532 0130 00"}}),
    testing::CaseName{});

// Every country of the table at its length: a number the pattern takes
// whole and the check passes, once grouped and once plain.
TEST(IbanCountryTable, EveryCountryAtItsLengthIsFound) {
  for (const recognizers::IbanCountry& country : recognizers::iban_countries()) {
    // The country code and check digits take four places, and the rest is filled with digits even
    // for countries whose real numbers hold letters there, such as GB82 WEST. The test therefore
    // needs is_iban to accept digits in those places.
    std::string bban(country.length - 4u, '0');
    bban.back() = '1';
    // The check digits that make the number 1 mod 97.
    std::string iban;
    // Tries 00 upwards and keeps the first that passes. Any 97 consecutive values include a match,
    // so for a country and length that is_iban knows the search succeeds.
    for (int check = 0; check < 100; ++check) {
      // The added "0" keeps the check at two digits. For Germany the search stops at 09, giving
      // DE09000000000000000001; without the padding that candidate would be one character short.
      std::string candidate = std::string(country.code) + (check < 10 ? "0" : "") + std::to_string(check) + bban;
      if (recognizers::is_iban(candidate)) {
        iban = candidate;
        break;
      }
    }
    // If nothing passed, iban is still empty, and the test stops here with the country's code.
    ASSERT_EQ(iban.size(), country.length) << country.code;
    std::string grouped;
    for (std::size_t i = 0; i < iban.size(); ++i) {
      // Puts a space before every fourth character but not before the first, so the text neither
      // starts nor ends with one.
      if (i > 0 && i % 4 == 0) grouped += ' ';
      grouped += iban[i];
    }
    EXPECT_EQ(testing::recognized_values("iban", "to " + iban + "."), std::vector<std::string>{iban});
    EXPECT_EQ(testing::recognized_values("iban", "to " + grouped + "."), std::vector<std::string>{grouped});
    // One character beyond the country's length must be refused.
    EXPECT_FALSE(recognizers::is_iban(iban + "0")) << country.code;
  }
}

}  // namespace
}  // namespace textveil
