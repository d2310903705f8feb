// Restorers that write each value as the body of a JSON string: the result
// is the restore rule's with the values so written, on every path (one
// pass, by rule, in pieces, a session's growing keys) and within the limit.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "restoring/compiled_keys.hpp"
#include "restoring/restore.hpp"
#include "restoring/value_writer.hpp"
#include "textveil/anonymizer.hpp"
#include "textveil/restorer.hpp"
#include "textveil/session.hpp"
#include "support/email_anonymizer.hpp"
#include "support/restore_in_pieces.hpp"

namespace textveil {
namespace {

using testing::email_anonymizer;
using testing::restore_in_pieces;

// The rule over the mapping with its values escaped: what an escaping
// restorer must give.
std::string escaped_rule(std::string_view text, const Mapping& mapping) {
  Mapping escaped = restoring::distinct_keys(mapping);
  restoring::escape_values(escaped, ValueEscape::JsonString);
  return restore_sequentially(text, escaped);
}

std::string word(std::mt19937& rng, std::span<const std::string_view> letters, std::size_t max) {
  std::string s;
  for (std::size_t n = rng() % (max + 1); n > 0; --n) s += letters[rng() % letters.size()];
  return s;
}

// Keys spelt with the letters of escapes (\ n u 0 ") so that escaped
// values form keys with the text around them, and values holding what is
// escaped: the one pass must see the escaped text, not the raw value.
TEST(JsonEscapeRestore, AgreesWithTheRuleOverEscapedValues) {
  std::mt19937 rng(5);
  const std::string_view key_letters[] = {"\\", "n", "u", "0", "\"", "a"};
  const std::string_view value_letters[] = {"\\", "n", "\"", "\n", "\x01", "\xED\xA0\x80", "a", "\xC3\xA9"};
  const std::string_view text_letters[] = {"\\", "n", "u", "0", "\"", "a", "x", "\xC3\xA9"};
  const auto anonymizer = email_anonymizer();
  int by_rule = 0;
  for (int round = 0; round < 8000; ++round) {
    Mapping m;
    for (int k = 1 + static_cast<int>(rng() % 3); k > 0; --k) {
      m.push_back({word(rng, key_letters, 3), word(rng, value_letters, 3)});
    }
    const std::string text = word(rng, text_letters, 14);
    const std::string expected = escaped_rule(text, m);
    const Mapping distinct = restoring::distinct_keys(m);
    by_rule += !restore_in_one_pass(text, distinct).has_value();

    Restorer compiled = Restorer::compile(m, ValueEscape::JsonString);
    ASSERT_EQ(compiled.restore(text).value(), expected) << "text " << text;
    ASSERT_EQ(restore_in_pieces(compiled, text, rng, 6), expected) << "text " << text;

    AnonymizerSession session(anonymizer, m);
    Restorer from_session = session.restorer(ValueEscape::JsonString);
    ASSERT_EQ(from_session.restore(text).value(), expected) << "text " << text;
    ASSERT_EQ(restore_in_pieces(from_session, text, rng, 6), expected) << "text " << text;
  }
  EXPECT_GT(by_rule, 500) << "the rule's path is taken";
}

// A restorer made before the session draws a value escapes it too; one
// without escaping writes it as it is.
TEST(JsonEscapeRestore, SessionRestorerEscapesValuesDrawnAfterIt) {
  AnonymizerSession session(email_anonymizer(), {});
  Restorer escaping = session.restorer(ValueEscape::JsonString);
  Restorer plain = session.restorer();
  const CustomEntities terms{{EntityType::custom("NAME"), {"Ann \"A\" \\ O'Neil\n"}}};
  auto masked = session.anonymize("to Ann \"A\" \\ O'Neil\n, ann@example.com", &terms);
  ASSERT_TRUE(masked.ok());
  const std::string& text = masked.value().anonymized_text;
  EXPECT_EQ(escaping.restore(text).value(), "to Ann \\\"A\\\" \\\\ O'Neil\\n, ann@example.com");
  EXPECT_EQ(plain.restore(text).value(), "to Ann \"A\" \\ O'Neil\n, ann@example.com");
}

// The limit counts escaped values: the raw result is well under it, the
// escaped one passes at its size and is refused one byte less, in one
// call, in pieces, and from a session. The values are long enough that
// the growth bound passes the limit and the restorer must count.
TEST(JsonEscapeRestore, TheLimitCountsEscapedSizes) {
  const std::string shaped = "EMAIL_" + std::string(32, 'a');
  const std::string value = std::string(40, '"') + std::string(40, '\x01');
  const struct {
    const char* name;
    std::string text;
    Mapping mapping;
  } cases[] = {
      {"shaped keys", "to " + shaped + " and " + shaped, {{shaped, value}}},
      {"keys by length", "K1 K2 K1", {{"K1", value}, {"K2", "\\"}}},
      {"keys that overlap take the rule", "abab", {{"ab", value}, {"ba", "\n"}}},
  };
  const auto anonymizer = email_anonymizer();
  for (const auto& c : cases) {
    const std::string whole = escaped_rule(c.text, c.mapping);
    ASSERT_LT(restore_text(c.text, c.mapping).size() * 2, whole.size()) << c.name;
    AnonymizerSession session(anonymizer, c.mapping);
    for (const bool from_session : {false, true}) {
      const auto make = [&](std::size_t limit) {
        return from_session ? session.restorer(ValueEscape::JsonString, limit)
                            : Restorer::compile(c.mapping, ValueEscape::JsonString, limit);
      };
      EXPECT_EQ(make(whole.size()).restore(c.text).value(), whole) << c.name;
      Restorer at = make(whole.size());
      std::string out = at.write(c.text).value();
      EXPECT_EQ(out + at.end().value(), whole) << c.name;

      auto under = make(whole.size() - 1).restore(c.text);
      ASSERT_FALSE(under.ok()) << c.name;
      EXPECT_EQ(under.error().kind, EngineErrorKind::OutputTooLarge) << c.name;
      Restorer short_one = make(whole.size() - 1);
      auto written = short_one.write(c.text);
      ASSERT_TRUE(written.ok()) << c.name;
      EXPECT_FALSE(short_one.end().ok()) << c.name;
    }
  }
}

}  // namespace
}  // namespace textveil
