/*
 * Runs sample texts through the "mac_address" recognizer and compares the values it returns with
 * each row's list. Two layouts are accepted: six pairs of hex digits joined by colons or hyphens,
 * and three groups of four joined by dots. Longer runs of the same groups must give nothing.
 */
#include <gtest/gtest.h>

#include "support/recognizer_rows.hpp"

namespace textveil {
namespace {

using testing::RecognizerCase;

// The fixture is empty and serves to bind the rows below to the one test body.
class MacAddresses : public ::testing::TestWithParam<RecognizerCase> {};

TEST_P(MacAddresses, FindsExactlyTheseValues) { testing::expect_recognized("mac_address", GetParam()); }

// Upper and lower case may be mixed within one address, and the value keeps the case and
// separators of the text.
INSTANTIATE_TEST_SUITE_P(Shapes, MacAddresses,
                         ::testing::Values(RecognizerCase{"Colons", "01:23:45:67:89:ab", {"01:23:45:67:89:ab"}},
                                           RecognizerCase{"Hyphens", "01-23-45-67-89-AB", {"01-23-45-67-89-AB"}},
                                           RecognizerCase{"MixedCase", "0a:1B:2c:3D:4e:5F", {"0a:1B:2c:3D:4e:5F"}},
                                           RecognizerCase{"Cisco", "0123.4567.89ab", {"0123.4567.89ab"}}),
                         testing::CaseName{});

// One separator has to be used throughout, and it must suit the group size, so 0123:4567:89ab is
// refused. Fourteen groups hold two complete addresses and the SHA-256 row's 32 hold more, yet
// neither may yield one.
INSTANTIATE_TEST_SUITE_P(
    NearMisses, MacAddresses,
    ::testing::Values(
        RecognizerCase{"MixedSeparators", "01:23-45:67:89:ab", {}},
        RecognizerCase{"SevenGroups", "01:23:45:67:89:ab:cd", {}},
        RecognizerCase{"EightGroups", "01:23:45:67:89:ab:cd:ef", {}},
        RecognizerCase{"FiveGroups", "01:23:45:67:89", {}}, RecognizerCase{"ThreeDigitGroup", "01:23:45:67:89:abc", {}},
        RecognizerCase{"OneDigitGroup", "01:23:45:67:89:a", {}}, RecognizerCase{"NotHex", "01:23:45:67:89:zz", {}},
        RecognizerCase{"CiscoWithColons", "0123:4567:89ab", {}},
        RecognizerCase{"CiscoFourGroups", "0123.4567.89ab.cdef", {}}, RecognizerCase{"Ipv6", "fe80::1", {}},
        RecognizerCase{"Time", "10:22:33", {}}, RecognizerCase{"GluedToWord", "x01:23:45:67:89:ab", {}},
        RecognizerCase{"FourteenGroups", "01:23:45:67:89:ab:cd:ef:01:23:45:67:89:ab", {}},
        RecognizerCase{"Sha256Fingerprint",
                       "SHA256 Fingerprint=AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:"
                       "AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89",
                       {}}),
    testing::CaseName{});

// A label's colon may touch the address, as in MAC:01, while the letter x directly in front rules
// it out above. A final full stop is left out even in the dotted layout, where a dot followed by
// another group would make the run too long.
INSTANTIATE_TEST_SUITE_P(
    Contexts, MacAddresses,
    ::testing::Values(RecognizerCase{"SentenceEnd", "The NIC is 01:23:45:67:89:ab.", {"01:23:45:67:89:ab"}},
                      RecognizerCase{"CiscoSentenceEnd", "Port 0123.4567.89ab.", {"0123.4567.89ab"}},
                      RecognizerCase{"Label", "mac: 01-23-45-67-89-ab", {"01-23-45-67-89-ab"}},
                      RecognizerCase{"LabelWithoutSpace", "MAC:01:23:45:67:89:ab", {"01:23:45:67:89:ab"}},
                      RecognizerCase{"Json", R"({"k":"01:23:45:67:89:ab","n":1})", {"01:23:45:67:89:ab"}},
                      RecognizerCase{"KeyValue", "hw=01:23:45:67:89:ab&x=1", {"01:23:45:67:89:ab"}},
                      RecognizerCase{"Markdown", "`01:23:45:67:89:ab`", {"01:23:45:67:89:ab"}},
                      RecognizerCase{"Csv", "a,01:23:45:67:89:ab,b", {"01:23:45:67:89:ab"}},
                      RecognizerCase{"Cjk", "MACアドレス01:23:45:67:89:abです", {"01:23:45:67:89:ab"}}),
    testing::CaseName{});

}  // namespace
}  // namespace textveil
