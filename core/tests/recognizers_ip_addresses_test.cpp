/*
 * Runs sample texts through two recognizers, "ip_address" for IPv4 and "ipv6" for IPv6, and
 * compares the values they return with each row's list. Both have the same difficulty: dots,
 * colons and short numbers also make up versions, times, hardware addresses and fingerprints. The
 * near misses therefore matter as much as the shapes, and a run that breaks a rule must give
 * nothing instead of a valid piece of itself. The IPv6 rows also cover addresses that end in an
 * IPv4 part.
 */
#include <gtest/gtest.h>

#include "support/recognizer_rows.hpp"

namespace textveil {
namespace {

using testing::RecognizerCase;

// Kept apart from the IPv6 fixture because each test body names its own recognizer; a row put in
// the wrong suite would be run against the other one.
class Ipv4Addresses : public ::testing::TestWithParam<RecognizerCase> {};

TEST_P(Ipv4Addresses, FindsExactlyTheseValues) { testing::expect_recognized("ip_address", GetParam()); }

INSTANTIATE_TEST_SUITE_P(Shapes, Ipv4Addresses,
                         ::testing::Values(RecognizerCase{"Private", "192.168.1.1", {"192.168.1.1"}},
                                           RecognizerCase{"AllZero", "0.0.0.0", {"0.0.0.0"}},
                                           RecognizerCase{"AllMax", "255.255.255.255", {"255.255.255.255"}},
                                           RecognizerCase{"LeadingZeros", "010.000.000.001", {"010.000.000.001"}},
                                           RecognizerCase{"TwoInAList", "1.2.3.4,5.6.7.8", {"1.2.3.4", "5.6.7.8"}}),
                         testing::CaseName{});

INSTANTIATE_TEST_SUITE_P(
    NearMisses, Ipv4Addresses,
    ::testing::Values(
        RecognizerCase{"FirstOctet256", "256.1.1.1", {}}, RecognizerCase{"LastOctet256", "1.2.3.256", {}},
        RecognizerCase{"OctetsOver255", "7.76.999.528", {}}, RecognizerCase{"FivePartRun", "1.2.3.4.5", {}},
        RecognizerCase{"TwelvePartRun", "1.1.1.1.1.1.1.1.1.1.1.1", {}}, RecognizerCase{"ThreeParts", "1.2.3", {}},
        RecognizerCase{"FourDigitPart", "1.2.3.4567", {}}, RecognizerCase{"FourDigitFirstPart", "1234.1.1.1", {}},
        RecognizerCase{"VersionString", "v1.2.3.4", {}}, RecognizerCase{"GluedAfterWord", "build.10.0.0.1", {}},
        RecognizerCase{"Date", "15.01.2024", {}}, RecognizerCase{"Time", "10:22:33", {}}),
    testing::CaseName{});

// A dot after the address is fine when no digit follows, which separates the end of a sentence
// from a fifth part. A port is left out. Japanese letters may touch the address, and the long
// vowel mark ー has its own row because Unicode does not assign it to the Katakana script. The last
// row shows that a refused run does not stop the search for later addresses.
INSTANTIATE_TEST_SUITE_P(Contexts, Ipv4Addresses,
                         ::testing::Values(RecognizerCase{"SentenceEnd", "Connect to 10.0.0.1.", {"10.0.0.1"}},
                                           RecognizerCase{"Label", "ip: 10.0.0.1", {"10.0.0.1"}},
                                           RecognizerCase{"Json", R"({"k":"10.0.0.1","n":1})", {"10.0.0.1"}},
                                           RecognizerCase{"KeyValue", "host=10.0.0.1&port=80", {"10.0.0.1"}},
                                           RecognizerCase{"Markdown", "Run `ping 10.0.0.1`", {"10.0.0.1"}},
                                           RecognizerCase{"Csv", "a,10.0.0.1,b", {"10.0.0.1"}},
                                           RecognizerCase{"Cjk", "サーバは10.0.0.1に接続", {"10.0.0.1"}},
                                           RecognizerCase{
                                               "CjkProlongedSoundMark", "サーバー10.0.0.1に接続", {"10.0.0.1"}},
                                           RecognizerCase{"WithPort", "http://10.0.0.1:8080/", {"10.0.0.1"}},
                                           RecognizerCase{"RunThenAddress", "1.2.3.4.5 and 6.7.8.9", {"6.7.8.9"}}),
                         testing::CaseName{});

// Shares the row type with the IPv4 suite but has its own name, so both can use the block names
// Shapes, NearMisses and Contexts without a clash.
class Ipv6Addresses : public ::testing::TestWithParam<RecognizerCase> {};

TEST_P(Ipv6Addresses, FindsExactlyTheseValues) { testing::expect_recognized("ipv6", GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Shapes, Ipv6Addresses,
    ::testing::Values(
        RecognizerCase{"Full", "2001:0db8:85a3:0000:0000:8a2e:0370:7334", {"2001:0db8:85a3:0000:0000:8a2e:0370:7334"}},
        RecognizerCase{"FullShortGroups", "2001:db8:0:0:1:0:0:1", {"2001:db8:0:0:1:0:0:1"}},
        RecognizerCase{"ElisionInside", "2001:db8::1", {"2001:db8::1"}}, RecognizerCase{"ElisionFirst", "::1", {"::1"}},
        RecognizerCase{"ElisionLast", "2001:db8::", {"2001:db8::"}},
        RecognizerCase{"ElisionOfOneGroup", "2001:db8:0:0:1:0::1", {"2001:db8:0:0:1:0::1"}},
        RecognizerCase{"UpperCase", "2001:DB8::8A2E:370:7334", {"2001:DB8::8A2E:370:7334"}},
        RecognizerCase{"Ipv4Mapped", "::ffff:192.0.2.1", {"::ffff:192.0.2.1"}},
        RecognizerCase{"Ipv4AfterElision", "::192.0.2.1", {"::192.0.2.1"}},
        RecognizerCase{"Nat64", "64:ff9b::192.0.2.33", {"64:ff9b::192.0.2.33"}},
        RecognizerCase{"FullWithIpv4Tail", "0:0:0:0:0:ffff:192.0.2.1", {"0:0:0:0:0:ffff:192.0.2.1"}},
        RecognizerCase{"ZoneIndex", "fe80::1%eth0", {"fe80::1%eth0"}},
        RecognizerCase{"ZoneIndexWithDot", "fe80::1%eth0.100", {"fe80::1%eth0.100"}}),
    testing::CaseName{});

// Words such as dead::beef and a::b have the form of an address but hold no digit, and are refused
// because C++ scopes look the same. The fingerprints contain many stretches of eight two-digit
// groups, each a well-formed address, so the entire run has to be judged before anything is taken
// from it. A bad IPv4 tail refuses the address too, with no fallback to the part before it.
INSTANTIATE_TEST_SUITE_P(
    NearMisses, Ipv6Addresses,
    ::testing::Values(
        RecognizerCase{"ElisionAlone", "::", {}}, RecognizerCase{"Time", "10:22:33", {}},
        RecognizerCase{"TimeWithFraction", "12:30:45.123", {}}, RecognizerCase{"MacAddress", "01:23:45:67:89:ab", {}},
        RecognizerCase{"CppScope", "std::vector<int>", {}}, RecognizerCase{"CppScopeOnHexWord", "Foo::bad", {}},
        RecognizerCase{"HexWordsOnly", "dead::beef", {}}, RecognizerCase{"ShortHexWords", "a::b", {}},
        RecognizerCase{"TwoElisions", "1::2::3", {}}, RecognizerCase{"TripleColon", ":::1", {}},
        RecognizerCase{"NineGroups", "1:2:3:4:5:6:7:8:9", {}}, RecognizerCase{"SevenGroups", "1:2:3:4:5:6:7", {}},
        RecognizerCase{"FiveDigitGroup", "12345::1", {}}, RecognizerCase{"GluedLetter", "fe80::1g", {}},
        RecognizerCase{"Ipv4TailOctet256", "::ffff:192.0.2.256", {}},
        RecognizerCase{"Ipv4TailFiveParts", "::ffff:1.2.3.4.5", {}},
        RecognizerCase{
            "Sha1Fingerprint", "SHA1 Fingerprint=01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67", {}},
        RecognizerCase{
            "Sha512Fingerprint",
            "01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:"
            "01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF",
            {}}),
    testing::CaseName{});

// A single colon in front does not block a match when it ends a label, as in ip:fe80::1, although
// colons also separate groups. An earlier std:: in the text must not hide the address that
// follows.
INSTANTIATE_TEST_SUITE_P(
    Contexts, Ipv6Addresses,
    ::testing::Values(RecognizerCase{"SentenceEnd", "Ping fe80::1.", {"fe80::1"}},
                      RecognizerCase{"Label", "addr: 2001:db8::1", {"2001:db8::1"}},
                      RecognizerCase{"LabelWithoutSpace", "ip:fe80::1", {"fe80::1"}},
                      RecognizerCase{"Json", R"({"k":"2001:db8::1","n":1})", {"2001:db8::1"}},
                      RecognizerCase{"KeyValue", "ip=2001:db8::1&x=1", {"2001:db8::1"}},
                      RecognizerCase{"Markdown", "`::1` is loopback", {"::1"}},
                      RecognizerCase{"Csv", "a,2001:db8::1,b", {"2001:db8::1"}},
                      RecognizerCase{"Cjk", "アドレス2001:db8::1です", {"2001:db8::1"}},
                      RecognizerCase{"InUrlBrackets", "http://[2001:db8::1]:8080/", {"2001:db8::1"}},
                      RecognizerCase{"ScopeThenAddress", "std::string at fe80::2", {"fe80::2"}},
                      // As Node.js logs a mapped peer with its port: the port is not the address.
                      RecognizerCase{"MappedWithPort", "from ::ffff:127.0.0.1:52341", {"::ffff:127.0.0.1"}}),
    testing::CaseName{});

}  // namespace
}  // namespace textveil
