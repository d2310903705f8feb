/*
 * Runs sample texts through the "credit_card" recognizer and compares the values it returns with
 * the ones each row lists, then tests the pieces beneath it directly. A number is reported when
 * three things agree: a known issuer prefix, a length allowed for that prefix and a matching Luhn
 * check digit. The rows come first and go through the whole recognizer. The plain tests after them
 * walk the issuer table, probe prefixes next to its edges and check the Luhn function alone, so a
 * failure there points closer to its cause.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "recognizers/card_numbers.hpp"
#include "recognizers/luhn.hpp"
#include "support/recognizer_rows.hpp"

namespace textveil {
namespace {

using testing::RecognizerCase;

// Holds no state; it gives the rows a parameter type and a suite name that the INSTANTIATE blocks
// below attach to. The leading :: is needed because inside textveil a bare testing means
// textveil::testing, where the row helpers live, and not GoogleTest's namespace.
class CardNumbers : public ::testing::TestWithParam<RecognizerCase> {};

TEST_P(CardNumbers, FindsExactlyTheseValues) { testing::expect_recognized("credit_card", GetParam()); }

// One number of each issuer range and length edge, Luhn-valid.
INSTANTIATE_TEST_SUITE_P(
    Issuers, CardNumbers,
    ::testing::Values(RecognizerCase{"Visa13", "4222222222222", {"4222222222222"}},
                      RecognizerCase{"Visa16", "4111111111111111", {"4111111111111111"}},
                      RecognizerCase{"Visa19", "4111111111111111110", {"4111111111111111110"}},
                      RecognizerCase{"Amex34", "343434343434343", {"343434343434343"}},
                      RecognizerCase{"Amex37", "378282246310005", {"378282246310005"}},
                      RecognizerCase{"Diners300", "3000000000000004", {"3000000000000004"}},
                      RecognizerCase{"Diners305Len18", "305000000000000003", {"305000000000000003"}},
                      RecognizerCase{"Diners36Len14", "36227206271667", {"36227206271667"}},
                      RecognizerCase{"Diners38Len14", "38520000023237", {"38520000023237"}},
                      RecognizerCase{"Mastercard51", "5105105105105100", {"5105105105105100"}},
                      RecognizerCase{"Mastercard55", "5555555555554444", {"5555555555554444"}},
                      RecognizerCase{"Mastercard2221", "2221000000000009", {"2221000000000009"}},
                      RecognizerCase{"Mastercard2720", "2720990000000007", {"2720990000000007"}},
                      RecognizerCase{"Discover6011", "6011111111111117", {"6011111111111117"}},
                      RecognizerCase{"Discover6011Len19", "6011000000000000001", {"6011000000000000001"}},
                      RecognizerCase{"Discover644", "6440000000000005", {"6440000000000005"}},
                      RecognizerCase{"Discover65", "6500000000000002", {"6500000000000002"}},
                      RecognizerCase{"Jcb3528", "3528000000000007", {"3528000000000007"}},
                      RecognizerCase{"Jcb3589Len18", "358900000000000003", {"358900000000000003"}},
                      RecognizerCase{"UnionPay62", "6200000000000005", {"6200000000000005"}},
                      RecognizerCase{"UnionPay81", "8100000000000002", {"8100000000000002"}},
                      RecognizerCase{"Maestro50Len12", "500000000009", {"500000000009"}},
                      RecognizerCase{"Maestro69Len17", "69000000000000005", {"69000000000000005"}}),
    testing::CaseName{});

// One space or hyphen may stand between any two digits, the two may be mixed, and group sizes do
// not matter: "41 1111111 11111 11" is 2+7+5+2 = 16 digits. The expected value keeps its
// separators, since the match is reported as written and not as bare digits.
INSTANTIATE_TEST_SUITE_P(
    Separators, CardNumbers,
    ::testing::Values(RecognizerCase{"SpacesInFours", "4111 1111 1111 1111", {"4111 1111 1111 1111"}},
                      RecognizerCase{"HyphensInFours", "5555-5555-5555-4444", {"5555-5555-5555-4444"}},
                      RecognizerCase{"AmexFourSixFive", "3782 822463 10005", {"3782 822463 10005"}},
                      RecognizerCase{"AmexHyphens", "3782-822463-10005", {"3782-822463-10005"}},
                      RecognizerCase{"DinersFourSixFour", "3056 930902 5904", {"3056 930902 5904"}},
                      RecognizerCase{"Visa19InFoursAndThree", "4111 1111 1111 1111 110", {"4111 1111 1111 1111 110"}},
                      RecognizerCase{"MixedSeparators", "4111 1111-1111 1111", {"4111 1111-1111 1111"}},
                      RecognizerCase{"UnevenGroups", "41 1111111 11111 11", {"41 1111111 11111 11"}},
                      RecognizerCase{
                          "EveryDigitApart", "4 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", {"4 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"}}),
    testing::CaseName{});

// The rows for length and issuer have a correct Luhn digit, so the rule in the row's name is what
// refuses them: in 40000000000002 the 4 doubles to 8 and 8+2 = 10, but a Visa number may not have
// 14 digits. The two long runs contain 4111111111111111 and must still give nothing, because a
// card is not cut out of an unbroken run of digits. The last row spells that same number in
// Arabic-Indic digits, which do not count as digits here.
INSTANTIATE_TEST_SUITE_P(NearMisses, CardNumbers,
                         ::testing::Values(RecognizerCase{"LuhnFails", "4111111111111112", {}},
                                           RecognizerCase{"LuhnFailsGrouped", "4111 1111 1111 1112", {}},
                                           RecognizerCase{"OneDigitOff", "5555555555554445", {}},
                                           RecognizerCase{"VisaFourteenDigits", "40000000000002", {}},
                                           RecognizerCase{"AmexSixteenDigits", "3400000000000000", {}},
                                           RecognizerCase{"MastercardFifteenDigits", "222100000000000", {}},
                                           RecognizerCase{"NoIssuer", "1000000000000008", {}},
                                           RecognizerCase{"ElevenDigits", "50000000005", {}},
                                           RecognizerCase{"TwentyDigitRun", "41111111111111111111", {}},
                                           RecognizerCase{"InsideLongerDigitRun", "9994111111111111111", {}},
                                           RecognizerCase{"DoubledSeparator", "4111  1111 1111 1111", {}},
                                           RecognizerCase{"Date", "2024-01-15", {}},
                                           RecognizerCase{"Phone", "+1 (555) 123-4567", {}},
                                           RecognizerCase{"ArabicIndicDigits",
                                                          "\u0664\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661"
                                                          "\u0661\u0661\u0661\u0661\u0661\u0661\u0661",
                                                          {}}),
                         testing::CaseName{});

// Digits that follow or precede a card after a single space look like more groups of it, so the
// recognizer has to find where the card really starts and ends. With "2 4111 1111 1111 1111" it
// must drop the leading 2, and with a year behind it must stop after 16 digits. Two cards in a row
// come back as two values in text order. Japanese letters may touch the digits on both sides.
INSTANTIATE_TEST_SUITE_P(
    Contexts, CardNumbers,
    ::testing::Values(
        RecognizerCase{"SentenceEnd", "Paid with 4111 1111 1111 1111.", {"4111 1111 1111 1111"}},
        RecognizerCase{"Label", "card: 4111111111111111", {"4111111111111111"}},
        RecognizerCase{"Json", R"({"k":"4111111111111111","n":1})", {"4111111111111111"}},
        RecognizerCase{"KeyValue", "card=4111111111111111&cvv=123", {"4111111111111111"}},
        RecognizerCase{"Markdown", "**Card:** `4111 1111 1111 1111`", {"4111 1111 1111 1111"}},
        RecognizerCase{"Csv", "a,4111111111111111,b", {"4111111111111111"}},
        RecognizerCase{"TwoInCsv", "4111111111111111,5555555555554444", {"4111111111111111", "5555555555554444"}},
        RecognizerCase{"Cjk", "カード番号4111111111111111で支払い", {"4111111111111111"}},
        RecognizerCase{"ExpiryAfter", "4111 1111 1111 1111 12/26", {"4111 1111 1111 1111"}},
        RecognizerCase{"YearAfter", "5555-5555-5555-4444 2026", {"5555-5555-5555-4444"}},
        RecognizerCase{"QuantityBefore", "2 4111 1111 1111 1111", {"4111 1111 1111 1111"}},
        RecognizerCase{
            "TwoInARow", "4111 1111 1111 1111 5555 5555 5555 4444", {"4111 1111 1111 1111", "5555 5555 5555 4444"}}),
    testing::CaseName{});

// Every range of the table admits a number the pattern finds: build the
// smallest Luhn-valid number of each range's low prefix and each length.
TEST(CardIssuerTable, EveryRangeAndLengthIsFound) {
  for (const recognizers::CardIssuerRange& range : recognizers::card_issuer_ranges()) {
    for (unsigned length = range.min_length; length <= range.max_length; ++length) {
      // Both edges of the range are tried; a range of a single prefix simply runs the same number
      // twice.
      for (unsigned prefix : {range.low, range.high}) {
        std::string number = std::to_string(prefix);
        // Zeros fill everything but the last place, which is left for the check digit. Prefix 4 at
        // length 16 becomes a 4 and fourteen zeros, and the loop below completes it to
        // 4000000000000002, since 4 doubles to 8 and 8+2 = 10.
        number.resize(length - 1, '0');
        // Exactly one of the ten digits satisfies Luhn for a given start, so the first hit is the
        // right one.
        for (char check = '0'; check <= '9'; ++check) {
          if (recognizers::luhn_check_digit_matches(number + check)) {
            number += check;
            break;
          }
        }
        // Had no digit matched, the number would still be one short. The assertion then ends the
        // test here, before a half-built number can cause a misleading failure below.
        ASSERT_EQ(number.size(), length);
        // The surrounding "n " and " ." must stay out of the value, and the vector comparison also
        // fails on a second match.
        EXPECT_EQ(testing::recognized_values("credit_card", "n " + number + " ."), std::vector<std::string>{number})
            << range.issuer << " " << number;
      }
    }
  }
}

// One past each range's edges is refused unless another range holds it.
TEST(CardIssuerTable, PrefixesJustOutsideARangeAreRefusedUnlessAnotherHoldsThem) {
  // The last digits in this list do not matter, as they are dropped and computed again below:
  // 5000000000000000 is tested as 5000000000000009.
  const std::string outside[] = {"2220990000000008", "2721000000000004", "3527000000000008",
                                 "3590000000000003", "5000000000000000", "3060000000000005"};
  // Taken by value because the loop edits the number while the array is const.
  for (std::string number : outside) {
    // Make the Luhn digit right so only the prefix can refuse it.
    number.pop_back();
    for (char check = '0'; check <= '9'; ++check) {
      if (recognizers::luhn_check_digit_matches(number + check)) {
        number += check;
        break;
      }
    }
    // 5000 lies just below the Mastercard prefixes but belongs to Maestro's 50, so it is the one
    // number here that must be accepted. A new entry whose prefix falls inside another range needs
    // the same exception.
    const bool maestro_holds = number.starts_with("50");
    EXPECT_EQ(recognizers::is_card_number(number), maestro_holds) << number;
  }
}

TEST(Luhn, KnownNumbersAndOneDigitChanges) {
  EXPECT_TRUE(recognizers::luhn_check_digit_matches("79927398713"));
  // 11 is the length of the number, so each digit is changed once, the check digit included.
  for (std::size_t i = 0; i < 11; ++i) {
    std::string changed = "79927398713";
    // Adds one and wraps 9 to 0, so the character stays a digit and a refusal comes from the sum.
    // Luhn catches every change of a single digit, because doubling and adding the digits maps the
    // ten digits to ten different values.
    changed[i] = changed[i] == '9' ? '0' : static_cast<char>(changed[i] + 1);
    EXPECT_FALSE(recognizers::luhn_check_digit_matches(changed)) << changed;
  }
  // The sum of a lone 0 is 0, which divides by ten, yet it is refused: a check digit needs
  // something to check.
  EXPECT_FALSE(recognizers::luhn_check_digit_matches("0"));
  // The digits are those of the valid number above, so the spaces alone cause the refusal. Grouped
  // numbers must be reduced to bare digits before they reach this function.
  EXPECT_FALSE(recognizers::luhn_check_digit_matches("7992 7398 713"));
}

}  // namespace
}  // namespace textveil
