/*
 * Runs the recognizer registered as "ssn" over a table of short texts, each row giving a label,
 * the text and the values expected from it. One parameterized test body passes every row to the
 * shared helper, and three instantiations supply the rows: accepted spellings, texts that come
 * close but must yield nothing, and numbers embedded in surrounding text. The rows share no state,
 * so a case can be added or removed without touching the others.
 */
#include <gtest/gtest.h>

#include "support/recognizer_rows.hpp"

namespace textveil {
namespace {

using testing::RecognizerCase;

class SocialSecurityNumbers : public ::testing::TestWithParam<RecognizerCase> {};

TEST_P(SocialSecurityNumbers, FindsExactlyTheseValues) { testing::expect_recognized("ssn", GetParam()); }

// The rows sit on the edges of the accepted ranges: 665 and 667 enclose the refused area 666, 899
// is the last area before the refused 900, and 001-01-0001 has the smallest nonzero value in each
// part.
INSTANTIATE_TEST_SUITE_P(Shapes, SocialSecurityNumbers,
                         ::testing::Values(RecognizerCase{"Hyphens", "123-45-6789", {"123-45-6789"}},
                                           RecognizerCase{"Spaces", "123 45 6789", {"123 45 6789"}},
                                           RecognizerCase{"Plain", "123456789", {"123456789"}},
                                           RecognizerCase{"LowestOfEachPart", "001-01-0001", {"001-01-0001"}},
                                           RecognizerCase{"AreaBelow666", "665-12-3456", {"665-12-3456"}},
                                           RecognizerCase{"AreaAbove666", "667-12-3456", {"667-12-3456"}},
                                           RecognizerCase{"Area899", "899-99-9999", {"899-99-9999"}}),
                         testing::CaseName{});

// An empty list means that nothing may be found, not even a shorter piece: 123-45-67890 must not
// give up its first nine digits. Both separators have to agree, so 123-45 6789 is refused although
// hyphens and spaces are each accepted alone.
INSTANTIATE_TEST_SUITE_P(
    NearMisses, SocialSecurityNumbers,
    ::testing::Values(
        RecognizerCase{"Area000", "000-12-3456", {}}, RecognizerCase{"Area666", "666-12-3456", {}},
        RecognizerCase{"Area900", "900-12-3456", {}}, RecognizerCase{"Area999", "999-12-3456", {}},
        RecognizerCase{"Group00", "123-00-4567", {}}, RecognizerCase{"Serial0000", "123-45-0000", {}},
        RecognizerCase{"Plain000Area", "000123456", {}}, RecognizerCase{"HyphenThenSpace", "123-45 6789", {}},
        RecognizerCase{"SpaceThenHyphen", "123 45-6789", {}}, RecognizerCase{"OneHyphenOnly", "123-456789", {}},
        RecognizerCase{"OtherGrouping", "12-345-6789", {}}, RecognizerCase{"SerialTooLong", "123-45-67890", {}},
        RecognizerCase{"AreaTooLong", "1234-56-7890", {}}, RecognizerCase{"TenDigits", "1234567890", {}},
        RecognizerCase{"Date", "2023-01-15", {}}, RecognizerCase{"Phone", "555-123-4567", {}},
        RecognizerCase{"GluedToLetters", "ID123-45-6789", {}}),
    testing::CaseName{});

// The expected value leaves out the neighbouring punctuation. Japanese characters may touch the
// number on both sides, while the Latin letters of ID123-45-6789 above rule it out. In the last
// row a refused 000 area must not stop the search before the valid number after it.
INSTANTIATE_TEST_SUITE_P(Contexts, SocialSecurityNumbers,
                         ::testing::Values(RecognizerCase{"SentenceEnd", "My SSN is 123-45-6789.", {"123-45-6789"}},
                                           RecognizerCase{"Label", "SSN: 123 45 6789", {"123 45 6789"}},
                                           RecognizerCase{"Json", R"({"k":"123-45-6789","n":1})", {"123-45-6789"}},
                                           RecognizerCase{"KeyValue", "ssn=123456789&x=1", {"123456789"}},
                                           RecognizerCase{"Markdown", "| SSN | `123-45-6789` |", {"123-45-6789"}},
                                           RecognizerCase{"Csv", "a,123-45-6789,b", {"123-45-6789"}},
                                           RecognizerCase{"Cjk", "社会保障番号123-45-6789です", {"123-45-6789"}},
                                           RecognizerCase{
                                               "RefusedThenValid", "000-12-3456 and 123-45-6789", {"123-45-6789"}}),
                         testing::CaseName{});

}  // namespace
}  // namespace textveil
