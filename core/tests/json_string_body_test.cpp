#include "restoring/json_string_body.hpp"

#include <gtest/gtest.h>

#include <string>

namespace textveil::restoring {
namespace {

// Expected bodies as JSON.stringify(value).slice(1, -1) gives them in V8;
// the lone surrogates come as the binding hands them over, in WTF-8.
TEST(JsonStringBody, WritesWhatJsonStringifyWritesBetweenTheQuotes) {
  const struct {
    const char* name;
    std::string value;
    std::string body;
  } cases[] = {
      {"empty", "", ""},
      {"plain text", "Ann O'Neil <ann@example.com>", "Ann O'Neil <ann@example.com>"},
      {"quote", "say \"hi\"", "say \\\"hi\\\""},
      {"backslash", "C:\\dir\\", "C:\\\\dir\\\\"},
      {"slash stays", "</script>", "</script>"},
      {"short escapes", "\b\f\n\r\t", "\\b\\f\\n\\r\\t"},
      {"NUL", std::string("a\0b", 3), "a\\u0000b"},
      {"other control characters in lower-case hex", "\x01\x0b\x1b\x1f", "\\u0001\\u000b\\u001b\\u001f"},
      {"DEL stays", "\x7f", "\x7f"},
      {"two-byte and emoji stay", "\xC3\xA9\xF0\x9F\x98\x80", "\xC3\xA9\xF0\x9F\x98\x80"},
      {"U+2028 and U+2029 stay", "\xE2\x80\xA8\xE2\x80\xA9", "\xE2\x80\xA8\xE2\x80\xA9"},
      {"U+FFFD stays", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
      {"lone high surrogate", "a\xED\xA0\x80z", "a\\ud800z"},
      {"lone low surrogate", "\xED\xBF\xBF", "\\udfff"},
      {"surrogate at the end, then a quote", "\xED\xA0\xBD\"", "\\ud83d\\\""},
      {"U+D7FF, the last before the surrogates, stays", "\xED\x9F\xBF", "\xED\x9F\xBF"},
      {"a cut surrogate is no surrogate", "\xED\xA0", "\xED\xA0"},
      {"bytes that are not UTF-8 pass through", "\xFF\x80\xC3", "\xFF\x80\xC3"},
      {"escapes back to back", "\"\\\n", "\\\"\\\\\\n"},
  };
  for (const auto& c : cases) {
    std::string out = "kept:";
    append_json_string_body(out, c.value);
    EXPECT_EQ(out, "kept:" + c.body) << c.name;
    EXPECT_EQ(json_string_body_size(c.value), c.body.size()) << c.name;
  }
}

// Plain stretches are passed over eight bytes at a time: each escape at
// every place in and across those words, among bytes close to the escaped
// ones (0x20, 0x7F, 0xEC and 0xEE).
TEST(JsonStringBody, EscapesAnywhereInALongValue) {
  const struct {
    std::string raw;
    std::string escaped;
  } escapes[] = {{"\"", "\\\""},      {"\\", "\\\\"},      {"\n", "\\n"},
                 {"\x01", "\\u0001"}, {"\x1f", "\\u001f"}, {"\xED\xA0\x80", "\\ud800"}};
  // Its bytes cut from their sequences pass through as they are.
  const std::string filler = " !#[]\x7f\xEC\xEE\xC3\xA9";
  for (const auto& e : escapes) {
    for (std::size_t at = 0; at <= 20; ++at) {
      std::string before, after;
      for (std::size_t i = 0; i < at; ++i) before += filler[i % filler.size()];
      for (std::size_t i = 0; i < 20 - at; ++i) after += filler[(i + 3) % filler.size()];
      std::string out;
      append_json_string_body(out, before + e.raw + after);
      EXPECT_EQ(out, before + e.escaped + after) << e.escaped << " at " << at;
      EXPECT_EQ(json_string_body_size(before + e.raw + after), out.size()) << e.escaped << " at " << at;
    }
  }
}

// The growth bound restoring counts on.
TEST(JsonStringBody, NoByteGrowsPastTheBound) {
  for (unsigned b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_LE(json_string_body_size(one), kJsonStringBodyMostBytesPerByte) << b;
  }
  EXPECT_EQ(json_string_body_size(std::string(1, '\0')), kJsonStringBodyMostBytesPerByte);
}

}  // namespace
}  // namespace textveil::restoring
