/*
 * Runs sample texts through the "email" recognizer and compares the addresses it returns with the
 * ones each row lists. The rows move from addresses standing alone, through strings that resemble
 * one, to addresses inside running text. The hard part is the last: letters of many scripts are
 * valid in an address, so where it begins depends on which script touches it. These rows fix that
 * choice, and a change to the accepted characters is likely to move one of them.
 */
#include <gtest/gtest.h>

#include "support/recognizer_rows.hpp"

namespace textveil {
namespace {

using testing::RecognizerCase;

// An empty fixture that ties the row type to the suite name; rows can be added to a block below
// without touching the test body.
class EmailAddresses : public ::testing::TestWithParam<RecognizerCase> {};

TEST_P(EmailAddresses, FindsExactlyTheseValues) { testing::expect_recognized("email", GetParam()); }

// Letters outside ASCII are accepted on both sides of the @, and a top label of two Han characters
// is long enough. The last row has digits and hyphens in its top label, which is accepted in the
// xn-- form although plain digits there are refused below.
INSTANTIATE_TEST_SUITE_P(
    Shapes, EmailAddresses,
    ::testing::Values(
        RecognizerCase{"Plain", "jane.doe@example.com", {"jane.doe@example.com"}},
        RecognizerCase{"TagAndSubdomains", "jane+tag@mail.example.co.uk", {"jane+tag@mail.example.co.uk"}},
        RecognizerCase{"Apostrophe", "o'brien@example.ie", {"o'brien@example.ie"}},
        RecognizerCase{"HyphenatedHost", "a_b-c@my-host.example.org", {"a_b-c@my-host.example.org"}},
        RecognizerCase{"AccentedLocalPart", "Clémentine.Thomas@exemple.fr", {"Clémentine.Thomas@exemple.fr"}},
        RecognizerCase{"AccentedHost", "info@bücher.de", {"info@bücher.de"}},
        RecognizerCase{"Cyrillic", "иван@пример.рф", {"иван@пример.рф"}},
        RecognizerCase{"Han", "用户@例子.中国", {"用户@例子.中国"}},
        RecognizerCase{"HanLocalPartWithDigits", "用户123@例子.中国", {"用户123@例子.中国"}},
        RecognizerCase{"PunycodeTopLabel", "jane@example.xn--p1ai", {"jane@example.xn--p1ai"}}),
    testing::CaseName{});

INSTANTIATE_TEST_SUITE_P(NearMisses, EmailAddresses,
                         ::testing::Values(RecognizerCase{"NoDotInHost", "jane@localhost", {}},
                                           RecognizerCase{"OneLetterTopLabel", "jane@example.c", {}},
                                           RecognizerCase{"DigitsInTopLabel", "jane@10.0.0.1", {}},
                                           RecognizerCase{"NoLocalPart", "@example.com", {}},
                                           RecognizerCase{"EmptyLabel", "jane@.com", {}},
                                           RecognizerCase{"HyphenEndsLabel", "jane@host-.com", {}},
                                           RecognizerCase{"DoubleAt", "jane@@example.com", {}}),
                         testing::CaseName{});

// Characters that are legal inside an address can still mark its edge. An apostrophe is kept in
// o'brien but dropped as an opening quote, & may join a local part but ends a host, and a final
// full stop is left out. Text in Japanese, Korean or Thai is cut away from an ASCII address, while
// Latin and Cyrillic letters in front are kept as part of it.
INSTANTIATE_TEST_SUITE_P(
    Contexts, EmailAddresses,
    ::testing::Values(RecognizerCase{"SentenceEnd", "Write to jane@example.com.", {"jane@example.com"}},
                      RecognizerCase{"Label", "email: jane@example.com", {"jane@example.com"}},
                      RecognizerCase{"Json", R"({"k":"jane@example.com","n":1})", {"jane@example.com"}},
                      RecognizerCase{"KeyValue", "email: jane@example.com&x=1", {"jane@example.com"}},
                      // '=' may be part of a local part (Arnould=Chevalier@…), so a
                      // key glued by it is masked with the address.
                      RecognizerCase{"KeyGluedByEquals", "email=jane@example.com&x=1", {"email=jane@example.com"}},
                      RecognizerCase{"Specials", "to Berkay&Schwandke22@gmail.com.", {"Berkay&Schwandke22@gmail.com"}},
                      RecognizerCase{"MarkdownMailto", "[mail](mailto:jane@example.com)", {"jane@example.com"}},
                      RecognizerCase{"Csv", "a,jane@example.com,b", {"jane@example.com"}},
                      RecognizerCase{"AngleBrackets", "Jane <jane@example.com>", {"jane@example.com"}},
                      RecognizerCase{"Quoted", "'jane@example.com'", {"jane@example.com"}},
                      RecognizerCase{"TwoInAList", "a@example.com;b@example.org", {"a@example.com", "b@example.org"}},
                      // A Latin or Cyrillic word glued in front is part of the local part.
                      RecognizerCase{"LatinGlued", "xjane@example.com", {"xjane@example.com"}},
                      RecognizerCase{"CyrillicGlued", "почтаjane@example.com", {"почтаjane@example.com"}},
                      // Japanese around an ASCII address is not part of it.
                      RecognizerCase{"CjkAround", "変更があればjane.doe@gmail.comまで", {"jane.doe@gmail.com"}},
                      RecognizerCase{"HangulAround", "문의는jane@example.com으로", {"jane@example.com"}},
                      RecognizerCase{"ThaiAround", "ติดต่อjane@example.comครับ", {"jane@example.com"}},
                      RecognizerCase{"CjkPunctuationAfter", "連絡先：jane@example.com。", {"jane@example.com"}},
                      // A Han local part glued to Han text cannot be told from it: all of it goes.
                      RecognizerCase{"HanLocalPartGlued", "联系用户@例子.中国", {"联系用户@例子.中国"}},
                      RecognizerCase{"HanHostThenFullStop", "写信给用户@例子.中国。", {"写信给用户@例子.中国"}}),
    testing::CaseName{});

}  // namespace
}  // namespace textveil
