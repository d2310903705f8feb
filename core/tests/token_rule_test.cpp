/*
 * Checks restoring under the token rule, where a key counts only when no gluing character touches
 * it, and under the tolerant forms, which also accept other label case and a pair of brackets. A
 * slow reference applies the rule one place and one key at a time. Hand-written tables pin the
 * restorer, and several pin the reference too; random texts then compare the two, whole and in
 * pieces. The last tests cover memory held, the output limit and restorers drawn from a session.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "restoring/json_string_body.hpp"
#include "restoring/token_keys.hpp"
#include "textveil/anonymizer.hpp"
#include "textveil/restorer.hpp"
#include "textveil/session.hpp"
#include "support/restore_in_pieces.hpp"

namespace textveil {
namespace {

using testing::restore_in_pieces;

// The end of the text glues nothing, so a key may stand last.
bool glued(std::string_view text, std::size_t at) {
  return at < text.size() && restoring::glues(static_cast<unsigned char>(text[at]));
}

// The label is everything before the last underscore; the underscore and what follows must be
// equal byte for byte. "EMAIL_1" therefore accepts "eMaIl_1", while a hex suffix in capitals is
// refused.
bool same_but_label_case(std::string_view key, std::string_view text) {
  if (key.size() != text.size()) return false;
  const std::size_t u = key.rfind('_');
  for (std::size_t i = 0; i < key.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c; };
    if (i < u ? lower(key[i]) != lower(text[i]) : key[i] != text[i]) return false;
  }
  return true;
}

// The token rule as stated, one key at a time at each place: the longest
// form at the leftmost place where one stands, then on after it. With
// `leave_exact`, a bare exact key is kept as it is.
std::string by_the_rule(std::string_view text, const Mapping& keys, bool tolerant, bool leave_exact = false,
                        bool json = false) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t best_end = 0;
    const MappingEntry* best = nullptr;
    bool best_exact = false;
    // Tries every key at s and keeps the longest form. `wrap` is 1 when text[s - 1] is an opening
    // bracket that belongs to the form, and 0 for a bare key.
    const auto try_at = [&](std::size_t s, std::size_t wrap) {
      if (s > 0 && restoring::glues(static_cast<unsigned char>(text[s - 1]))) return;
      for (int pass = 0; pass < 2; ++pass) {  // exact first, then by label case, the first key winning
        for (const MappingEntry& e : keys) {
          const std::size_t end = s + e.placeholder.size();
          if (end > text.size() || glued(text, end)) continue;
          const std::string_view here = text.substr(s, e.placeholder.size());
          if (pass == 0 ? here != e.placeholder : !tolerant || !same_but_label_case(e.placeholder, here)) continue;
          if (wrap != 0) {
            // The closing bracket must be the partner of the opening one, so "<EMAIL_1]" is
            // restored only as a bare key and keeps both brackets.
            const char close = text[s - 1] == '<' ? '>' : text[s - 1] == '[' ? ']' : '}';
            if (end >= text.size() || text[end] != close) continue;
          }
          // The strict comparison settles ties: an exact match from the first pass beats one by
          // label case, and an earlier key beats a later one. For "<EMAIL_1>" at 0 the key ends at
          // 8, and the bracket makes the form end at 9.
          if (end + wrap > best_end) {
            best_end = end + wrap;
            best = &e;
            best_exact = pass == 0 && wrap == 0;
          }
        }
      }
    };
    try_at(at, 0);
    const char c = text[at];
    if (tolerant && (c == '<' || c == '[' || c == '{')) try_at(at + 1, 1);
    // No form starts here, so one byte is copied. Multi-byte characters pass through whole, a byte
    // at a time.
    if (best == nullptr) {
      out += text[at++];
      continue;
    }
    // Only a bare key in its exact spelling stays; bracketed or differently cased forms are
    // replaced even with leave_exact.
    if (best_exact && leave_exact) {
      out.append(text, at, best_end - at);
    } else if (json) {
      restoring::append_json_string_body(out, best->value);
    } else {
      out += best->value;
    }
    // The scan goes on in the source text, so a value put into the output is never searched for
    // keys, nor does it glue to what follows.
    at = best_end;
  }
  return out;
}

// 32 lowercase hex digits, the length and case that a random placeholder's suffix must have.
const std::string kHex = "3f2a3f2a3f2a3f2a3f2a3f2a3f2a3f2a";

TEST(TokenRule, GlueTable) {
  const Mapping m{
      {"EMAIL_1", "a@x.io"}, {"EMAIL_12", "b@x.io"}, {"PHONE_NUMBER_1", "555"}, {"EMAIL_" + kHex, "c@x.io"}};
  // "EMAIL_123" begins with two of the keys, but a digit follows each of them, so neither stands.
  // The bytes of Chinese characters do not glue, so a key between them is restored.
  const struct {
    std::string text, restored;
  } cases[] = {
      {"EMAIL_1", "a@x.io"},
      {"EMAIL_12", "b@x.io"},
      {"EMAIL_123", "EMAIL_123"},
      {"EMAIL_1x", "EMAIL_1x"},
      {"XEMAIL_1", "XEMAIL_1"},
      {"_EMAIL_1", "_EMAIL_1"},
      {"EMAIL_1_", "EMAIL_1_"},
      {"9EMAIL_1", "9EMAIL_1"},
      {"(EMAIL_1)", "(a@x.io)"},
      {"EMAIL_1.", "a@x.io."},
      {"to EMAIL_1, EMAIL_12; EMAIL_1", "to a@x.io, b@x.io; a@x.io"},
      {"-EMAIL_1-EMAIL_12-", "-a@x.io-b@x.io-"},
      {"\xe8\xaf\xb7\xe8\x81\x94\xe7\xb3\xbb"
       "EMAIL_1"
       "\xe8\x8e\xb7\xe5\x8f\x96",
       "\xe8\xaf\xb7\xe8\x81\x94\xe7\xb3\xbb"
       "a@x.io"
       "\xe8\x8e\xb7\xe5\x8f\x96"},
      {"PHONE_NUMBER_1", "555"},
      {"MY_PHONE_NUMBER_1", "MY_PHONE_NUMBER_1"},
      {"EMAIL_" + kHex, "c@x.io"},
      {"xEMAIL_" + kHex, "xEMAIL_" + kHex},
      {"EMAIL_" + kHex + "0", "EMAIL_" + kHex + "0"},
      {"email_1 <EMAIL_1>", "email_1 <a@x.io>"},  // not tolerant
  };
  // The second option turns on the token rule, the third the tolerant forms.
  const Restorer r = Restorer::compile(m, RestoreOptions{ValueEscape::None, true, false});
  for (const auto& c : cases) EXPECT_EQ(r.restore(c.text).value(), c.restored) << c.text;
}

TEST(TokenRule, LongestLabelWinsLeftmostFirst) {
  // The keys overlap on purpose. In "MY NAME_1 A_2", "MY NAME_1" starts at 0 and takes the text
  // that "NAME_1 A_2" would need from 3, so only "A_2" is left to match.
  const Mapping m{{"NAME_1", "Al"}, {"MY NAME_1", "Bo"}, {"A_2", "Cy"}, {"NAME_1 A_2", "Di"}};
  const struct {
    std::string text, restored;
  } cases[] = {
      {"MY NAME_1", "Bo"},        {"MYNAME_1", "MYNAME_1"},
      {"XMY NAME_1", "XMY Al"},  // the longer label is glued, the shorter stands
      {"NAME_1 A_2", "Di"},      // the form starting first wins, though a shorter one ends first
      {"MY NAME_1 A_2", "Bo Cy"},
  };
  const Restorer r = Restorer::compile(m, RestoreOptions{ValueEscape::None, true, false});
  for (const auto& c : cases) {
    // Checking the reference against the same hand-written answers is what lets the random tests
    // rely on it.
    EXPECT_EQ(r.restore(c.text).value(), c.restored) << c.text;
    EXPECT_EQ(by_the_rule(c.text, m, false), c.restored) << c.text;
  }
}

TEST(TokenRule, TolerantForms) {
  const std::string upper_hex = "3F2A3F2A3F2A3F2A3F2A3F2A3F2A3F2A";
  std::string changed = kHex;
  // Changes one hex digit from f to 0, giving a suffix that belongs to no key.
  changed[5] = '0';
  const Mapping m{{"EMAIL_1", "a@x.io"}, {"PHONE_NUMBER_2", "555"}, {"URL_" + kHex, "u.io"}};
  const struct {
    std::string text, restored;
  } cases[] = {
      {"email_1", "a@x.io"},
      {"Email_1.", "a@x.io."},
      {"eMaIl_1", "a@x.io"},
      {"phone_number_2", "555"},
      {"<EMAIL_1>", "a@x.io"},
      {"[EMAIL_1]", "a@x.io"},
      {"{EMAIL_1}", "a@x.io"},
      {"x<email_1>y", "xa@x.ioy"},
      {"<<EMAIL_1>>", "<a@x.io>"},
      {"<EMAIL_1]", "<a@x.io]"},
      {"{EMAIL_1>", "{a@x.io>"},
      {"< EMAIL_1 >", "< a@x.io >"},
      {"<EMAIL_01>", "<EMAIL_01>"},
      {"xemail_1", "xemail_1"},
      {"EMAIL_1x", "EMAIL_1x"},
      {"url_" + kHex, "u.io"},
      {"[Url_" + kHex + "]", "u.io"},
      {"URL_" + upper_hex, "URL_" + upper_hex},
      {"URL_" + changed, "URL_" + changed},
      {"<URL_" + changed + ">", "<URL_" + changed + ">"},
  };
  const Restorer r = Restorer::compile(m, RestoreOptions{ValueEscape::None, true, true});
  for (const auto& c : cases) {
    EXPECT_EQ(r.restore(c.text).value(), c.restored) << c.text;
    EXPECT_EQ(by_the_rule(c.text, m, true), c.restored) << c.text;
  }
}

TEST(TokenRule, KeysDifferingInLabelCaseExactFirstThenTheFirstKey) {
  // "eMAIL_1" equals none of the keys exactly and all three by label case, so the order of the
  // mapping decides and "first" wins.
  const Mapping m{{"Email_1", "first"}, {"EMAIL_1", "second"}, {"email_1", "third"}};
  const struct {
    std::string text, restored;
  } cases[] = {
      {"Email_1", "first"}, {"EMAIL_1", "second"}, {"email_1", "third"}, {"eMAIL_1", "first"}, {"<EMAIL_1>", "second"}};
  const Restorer r = Restorer::compile(m, RestoreOptions{ValueEscape::None, true, true});
  for (const auto& c : cases) {
    EXPECT_EQ(r.restore(c.text).value(), c.restored) << c.text;
    EXPECT_EQ(by_the_rule(c.text, m, true), c.restored) << c.text;
  }
}

// Tolerant over random placeholders adds forms to the plain rule, which
// still restores a key glued to anything.
TEST(TokenRule, TolerantPlainKeepsThePlainRule) {
  // With the token rule off, "PHONE_12" becomes "5552", because the plain rule replaces "PHONE_1"
  // wherever it occurs. The added forms still need free edges, so "Xemail_" with the same hex
  // stays.
  const std::string key = "EMAIL_" + kHex;
  const Mapping m{{key, "c@x.io"}, {"PHONE_1", "555"}};
  const struct {
    std::string text, restored;
  } cases[] = {
      {"x" + key + "y", "xc@x.ioy"},
      {"<" + key + ">", "c@x.io"},
      {"email_" + kHex + " and " + key, "c@x.io and c@x.io"},
      {"Xemail_" + kHex, "Xemail_" + kHex},
      {"PHONE_12 phone_1", "5552 555"},
  };
  const Restorer r = Restorer::compile(m, RestoreOptions{ValueEscape::None, false, true});
  for (const auto& c : cases) EXPECT_EQ(r.restore(c.text).value(), c.restored) << c.text;
  // Without the tolerant forms the brackets around a key are ordinary text and remain.
  const Restorer plain = Restorer::compile(m, RestoreOptions{});
  EXPECT_EQ(plain.restore("PHONE_12 <" + key + ">").value(), "5552 <c@x.io>");
}

TEST(TokenRule, KeysThatAreNotPlaceholders) {
  const struct {
    std::string key;
    bool fits;
  } cases[] = {
      {"EMAIL_1", true},
      {"MY NAME_10", true},
      {"EMAIL_" + kHex, true},
      {"E_0", true},
      {"_1", false},
      {"EMAIL_", false},
      {"EMAIL", false},
      {"EMAIL_1a", false},
      {"EMAIL_" + kHex + "a", false},
      {"EMAIL_3F2A3F2A3F2A3F2A3F2A3F2A3F2A3F2A", false},
      {"", false},
  };
  // A key fits with a non-empty label, an underscore and a suffix of decimal digits or exactly 32
  // lowercase hex digits. A mapping of one key must give the same answer as the key itself.
  for (const auto& c : cases) {
    EXPECT_EQ(restoring::TokenKeys::has_token_shape(c.key), c.fits) << c.key;
    EXPECT_EQ(mapping_fits_token_rule(Mapping{{c.key, "v"}}), c.fits) << c.key;
  }
}

// Texts made of the keys' pieces, wrappers, glue and a character of three
// bytes, so that cuts fall inside keys and characters.
std::string random_text(std::mt19937& rng, const Mapping& m) {
  static const char* const kBits[] = {"_", "x", "1", "<", ">", "[", "]", " ", "\xe4\xbd\xa0", "e", "2"};
  std::string text;
  const int n = static_cast<int>(rng() % 24);
  for (int i = 0; i < n; ++i) {
    // Draws from the real keys, so that near misses are common: a whole key, one with some
    // capitals lowered, a prefix that may be empty or complete, or a loose piece.
    const std::string& key = m[rng() % m.size()].placeholder;
    switch (rng() % 4) {
      case 0: text += key; break;
      case 1: {
        std::string k = key;
        for (char& c : k) {
          if (rng() % 3 == 0 && c >= 'A' && c <= 'Z') c = static_cast<char>(c | 0x20);
        }
        text += k;
        break;
      }
      case 2: text += key.substr(0, rng() % (key.size() + 1)); break;
      default: text += kBits[rng() % std::size(kBits)]; break;
    }
  }
  return text;
}

TEST(TokenRule, WholeTextsAndPiecesFollowTheRule) {
  // The values are chosen to mislead. "<E_1>" looks like a bracketed key and "E_" could complete
  // one with the text after it, yet neither may be restored again; the quote in the first value
  // needs escaping under JSON.
  const Mapping m{{"E_1", "v\"1"}, {"E_12", "<E_1>"}, {"A E_1", "w"},
                  {"X_2", "E_"},   {"x_2", "lower"},  {"E_" + kHex, "hex"}};
  // A fixed seed makes a failing round repeat on the next run.
  std::mt19937 rng(7);
  for (int round = 0; round < 3000; ++round) {
    const std::string text = random_text(rng, m);
    // Taking the round modulo 2 and modulo 3 covers all four pairings of the tolerant and JSON
    // options within six rounds.
    const bool tolerant = round % 2 == 1;
    const bool json = round % 3 == 0;
    const RestoreOptions options{json ? ValueEscape::JsonString : ValueEscape::None, true, tolerant};
    Restorer r = Restorer::compile(m, options);
    const std::string expected = by_the_rule(text, m, tolerant, false, json);
    ASSERT_EQ(r.restore(text).value(), expected) << text;
    // Uses the same restorer as the whole text, so a fault that appears only here comes from the
    // cutting.
    ASSERT_EQ(restore_in_pieces(r, text, rng), expected) << text;
  }
}

TEST(TokenRule, TolerantPlainPiecesFollowTheRuleThenThePlainRule) {
  const Mapping m{{"E_1", "v1"}, {"E_12", "v12"}, {"A E_1", "w"}, {"E_" + kHex, "hex"}};
  std::mt19937 rng(11);
  for (int round = 0; round < 2000; ++round) {
    const std::string text = random_text(rng, m);
    Restorer r = Restorer::compile(m, RestoreOptions{ValueEscape::None, false, true});
    // Two steps give the expectation. The first replaces the tolerant forms and leaves bare exact
    // keys alone; the second replaces exact keys wherever they occur, glued or not.
    const std::string expected = restore_text(by_the_rule(text, m, true, true), m);
    ASSERT_EQ(r.restore(text).value(), expected) << text;
    ASSERT_EQ(restore_in_pieces(r, text, rng), expected) << text;
  }
}

TEST(TokenRule, ALongTextWrittenByteByByteIsHeldOnlyAKeyBack) {
  const Mapping m{{"EMAIL_1", "a"}};
  Restorer r = Restorer::compile(m, RestoreOptions{ValueEscape::None, true, false});
  std::string out;
  for (int i = 0; i < 10000; ++i) {
    out += r.write("word EMAIL_1 ").value();
    // 130,000 bytes pass through in all, so a bound of 64 after every write shows that finished
    // text is not kept.
    ASSERT_LT(r.memory_bytes(), 64u);
  }
  out += r.end().value();
  std::string expected;
  for (int i = 0; i < 10000; ++i) expected += "word a ";
  EXPECT_EQ(out, expected);
}

TEST(TokenRule, OutputLimit) {
  const Mapping m{{"E_1", std::string(100, 'v')}};
  // The limit is on the output. "E_1 E_12" gives 100 + 1 + 4 = 105 bytes and passes; "E_1 E_1"
  // gives 201 and is refused.
  const Restorer r = Restorer::compile(m, RestoreOptions{ValueEscape::None, true, false}, 150);
  EXPECT_TRUE(r.restore("E_1 E_12").ok());
  const auto over = r.restore("E_1 E_1");
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error().kind, EngineErrorKind::OutputTooLarge);
}

std::shared_ptr<const Anonymizer> email_anonymizer() {
  auto a = Anonymizer::create(std::vector<EntityType>{EntityType(EntityKind::Email)});
  EXPECT_TRUE(a.ok());
  return std::make_shared<const Anonymizer>(std::move(a).value());
}

// A session's token table grows with it: a restorer made before the
// session drew a placeholder restores that one too.
TEST(TokenRule, SessionRestorersSeeKeysAddedLater) {
  const Mapping seed{{"EMAIL_1", "a@x.io"}, {"EMAIL_12", "b@x.io"}};
  AnonymizerSession session(email_anonymizer(), seed);
  EXPECT_TRUE(session.keys_fit_token_rule());
  // Both restorers are made before the session draws its new placeholder, and must know it
  // afterwards.
  const Restorer numbered = session.restorer(RestoreOptions{ValueEscape::None, true, false});
  const Restorer tolerant = session.restorer(RestoreOptions{ValueEscape::None, false, true});
  EXPECT_EQ(numbered.restore("EMAIL_1 EMAIL_12 EMAIL_123").value(), "a@x.io b@x.io EMAIL_123");
  // The longest key that fits, "EMAIL_12", is replaced and the "3" stays.
  EXPECT_EQ(session.deanonymize("EMAIL_123").value(), "b@x.io3");  // random placeholders: the plain rule

  const auto masked = session.anonymize("write to c@y.io");
  ASSERT_TRUE(masked.ok());
  const std::string key = masked.value().mapping.at(0).placeholder;
  std::string lower = key;
  // Lowers the five letters of "EMAIL" and leaves the suffix, which has to match exactly.
  for (std::size_t i = 0; i < 5; ++i) lower[i] = static_cast<char>(lower[i] | 0x20);
  EXPECT_EQ(numbered.restore("(" + key + ") x" + key).value(), "(c@y.io) x" + key);
  // One text uses three ways in: brackets with a lowered label, an exact key glued to "x" under
  // the plain rule, and a seed key in lower case.
  EXPECT_EQ(tolerant.restore("<" + lower + "> x" + key + " email_1").value(), "c@y.io xc@y.io a@x.io");
}

TEST(TokenRule, SessionSeededWithOtherKeysSaysSo) {
  // "Bob" has no underscore and no number, so one such key is enough to make the session's answer
  // false. Under the token rule it stays in the text while "EMAIL_1" is still restored.
  AnonymizerSession session(email_anonymizer(), Mapping{{"EMAIL_1", "a"}, {"Bob", "b"}});
  EXPECT_FALSE(session.keys_fit_token_rule());
  EXPECT_EQ(session.restorer(RestoreOptions{ValueEscape::None, true, false}).restore("EMAIL_1 Bob").value(), "a Bob");
}

}  // namespace
}  // namespace textveil
