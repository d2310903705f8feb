/*
 * Checks which URLs the recognizer registered as "url" takes out of a text, and above all where
 * each one begins and ends. A single parameterized test hands every row to the shared helper; the
 * rows give a label, a text and the expected values. The first group expects the entire text back,
 * the second expects nothing, and the third puts URLs into prose, markup and data formats whose
 * delimiters must stay outside the value.
 */
#include <gtest/gtest.h>

#include "support/recognizer_rows.hpp"

namespace textveil {
namespace {

using testing::RecognizerCase;

// The leading :: picks GoogleTest's namespace from the global scope. Plain testing:: in this file
// is looked up from textveil outwards, so the two spellings are not interchangeable.
class Urls : public ::testing::TestWithParam<RecognizerCase> {};

TEST_P(Urls, FindsExactlyTheseValues) { testing::expect_recognized("url", GetParam()); }

// Text and expected value are the same in each row, so a match cut short fails as surely as a
// missing one. That matters for characters that could also end a URL: the colon before a port, the
// brackets around an IPv6 host, and the closing parenthesis of Foo_(bar), which is kept because
// its partner was opened inside the URL.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Urls,
    ::testing::Values(
        RecognizerCase{"Https", "https://example.com", {"https://example.com"}},
        RecognizerCase{"QueryAndFragment",
                       "http://example.com/p/a.html?q=1&r=a:b#top",
                       {"http://example.com/p/a.html?q=1&r=a:b#top"}},
        RecognizerCase{"Ftp", "ftp://files.example.com/a.txt", {"ftp://files.example.com/a.txt"}},
        RecognizerCase{"BareWww", "www.example.com/a", {"www.example.com/a"}},
        RecognizerCase{"UpperCaseScheme", "HTTPS://EXAMPLE.COM/A", {"HTTPS://EXAMPLE.COM/A"}},
        RecognizerCase{"Port", "http://localhost:8080/x", {"http://localhost:8080/x"}},
        RecognizerCase{"UserInfo", "https://user:pw@example.com/", {"https://user:pw@example.com/"}},
        RecognizerCase{"Ipv6Host", "http://[2001:db8::1]:8080/x", {"http://[2001:db8::1]:8080/x"}},
        RecognizerCase{"ParenthesesOpenedInside",
                       "https://en.wikipedia.org/wiki/Foo_(bar)",
                       {"https://en.wikipedia.org/wiki/Foo_(bar)"}},
        RecognizerCase{"InternationalHost", "https://bücher.de/straße?ö=1", {"https://bücher.de/straße?ö=1"}},
        RecognizerCase{"HanHostAndPath", "https://例子.中国/路径?查询=1", {"https://例子.中国/路径?查询=1"}},
        RecognizerCase{"PercentEncoded", "https://x.io/%E6%9D%B1%E4%BA%AC", {"https://x.io/%E6%9D%B1%E4%BA%AC"}}),
    testing::CaseName{});

INSTANTIATE_TEST_SUITE_P(NearMisses, Urls,
                         ::testing::Values(RecognizerCase{"SchemeOnly", "https://", {}},
                                           RecognizerCase{"SchemeThenPunctuation", "see http://.", {}},
                                           RecognizerCase{"OtherScheme", "mailto:jane@example.com", {}},
                                           RecognizerCase{"SchemeInsideWord", "xhttps://example.com", {}},
                                           RecognizerCase{"WwwInsideWord", "awww.example.com", {}}),
                         testing::CaseName{});

INSTANTIATE_TEST_SUITE_P(
    Contexts, Urls,
    ::testing::Values(
        RecognizerCase{"SentenceEnd", "See https://x.io/a.", {"https://x.io/a"}},
        RecognizerCase{"QuestionEnd", "Did you see https://x.io/a?", {"https://x.io/a"}},
        RecognizerCase{"ExclamationAfterQuery", "Look: https://x.io/a?b=1!", {"https://x.io/a?b=1"}},
        RecognizerCase{"ColonEnd", "at https://x.io/a: it", {"https://x.io/a"}},
        RecognizerCase{"EllipsisEnd", "https://x.io/a...", {"https://x.io/a"}},
        RecognizerCase{"Label", "url: https://x.io/a", {"https://x.io/a"}},
        RecognizerCase{"JsonThenMoreKeys", R"({"u":"https://x.io/a","active":true})", {"https://x.io/a"}},
        RecognizerCase{"Json", R"({"k":"https://x.io/a","n":1})", {"https://x.io/a"}},
        RecognizerCase{"KeyValue", "url=https://x.io/a next", {"https://x.io/a"}},
        RecognizerCase{"MarkdownLink", "[t](https://x.io/a)", {"https://x.io/a"}},
        RecognizerCase{"MarkdownLinkToParenthesizedPage",
                       "[t](https://en.wikipedia.org/wiki/Foo_(bar))",
                       {"https://en.wikipedia.org/wiki/Foo_(bar)"}},
        RecognizerCase{"MarkdownAutolink", "<https://x.io/a>", {"https://x.io/a"}},
        RecognizerCase{"InParentheses", "(see https://x.io/a)", {"https://x.io/a"}},
        RecognizerCase{"InBrackets", "[https://x.io/a]", {"https://x.io/a"}},
        RecognizerCase{"Csv", "a,https://x.io/a,b", {"https://x.io/a"}},
        RecognizerCase{"SemicolonList", "https://x.io/a;https://x.io/b", {"https://x.io/a", "https://x.io/b"}},
        RecognizerCase{"SingleQuotes", "'https://x.io/a'", {"https://x.io/a"}},
        RecognizerCase{"Backticks", "`https://x.io/a`", {"https://x.io/a"}},
        RecognizerCase{"CurlyQuotes", "“https://x.io/a”", {"https://x.io/a"}},
        RecognizerCase{"Guillemets", "«https://x.io/a»", {"https://x.io/a"}},
        RecognizerCase{"CjkFullStop", "詳細はhttps://x.io/a。", {"https://x.io/a"}},
        RecognizerCase{"CjkFullWidthParenthesis", "（https://x.io/a）", {"https://x.io/a"}},
        // IRIs may hold Han letters, so Japanese glued after one is taken in.
        RecognizerCase{"CjkGluedAfter", "詳細はhttps://x.io/aを参照", {"https://x.io/aを参照"}},
        RecognizerCase{"TwoOnALine", "https://x.io/a https://x.io/b", {"https://x.io/a", "https://x.io/b"}}),
    testing::CaseName{});

}  // namespace
}  // namespace textveil
