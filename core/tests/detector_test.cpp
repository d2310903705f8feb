/*
 * Exercises EntityDetector through create and detect, with built-in patterns alone, custom terms
 * alone and both together. spans turns the entities found into Span values, checking each value
 * against the text on the way. The tests compare those with spans written out by hand or with
 * detect_by_the_rule, a slow reference that searches afresh after each kept entity. The random
 * texts come from generators with fixed seeds, so a failing text comes up again on the next run.
 */
#include "textveil/detector.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "regex/regex.hpp"

namespace textveil {
namespace {

EntityDetector make(std::vector<EntityType> types) {
  auto d = EntityDetector::create(types);
  EXPECT_TRUE(d.ok());
  return std::move(d).value();
}

// An entity as the tests compare it, without its value, which spans checks instead. Offsets are
// bytes and half open, so end - start is the length; custom_name is empty for a built-in kind.
struct Span {
  EntityKind kind;
  std::string custom_name;
  std::uint64_t start, end;
  friend bool operator==(const Span&, const Span&) = default;
};
std::ostream& operator<<(std::ostream& o, const Span& s) {
  return o << static_cast<int>(s.kind) << s.custom_name << "[" << s.start << "," << s.end << ")";
}

std::vector<Span> spans(const std::vector<DetectedEntity>& es, std::string_view text) {
  std::vector<Span> out;
  for (const auto& e : es) {
    EXPECT_EQ(e.value, text.substr(e.start, e.end - e.start));
    out.push_back({e.entity_type.kind(), e.entity_type.custom_name(), e.start, e.end});
  }
  return out;
}

// One custom type is enough to refuse the whole list, wherever it stands. The spelling creditcard,
// without its underscore, and the empty text both parse to custom types, so they fail in the same
// way as a type made by custom.
TEST(DetectorConstruction, AnyCustomTypeFails) {
  const std::vector<std::vector<EntityType>> lists = {
      {EntityType::custom("person")},
      {EntityKind::Email, parse_entity_type("creditcard")},
      {parse_entity_type(""), EntityKind::Url},
  };
  for (const auto& l : lists) {
    auto d = EntityDetector::create(l);
    ASSERT_FALSE(d.ok());
    EXPECT_EQ(d.error().message(), "Invalid entity type: Custom entity types don't use regex patterns");
  }
}

TEST(DetectorConstruction, TypeListedTwiceActsOnce) {
  const EntityDetector d = make({EntityKind::Email, EntityKind::Email, EntityKind::Phone});
  EXPECT_EQ(d.types().size(), 2u);
  const std::string text = "a@b.cc 555-123-4567";
  EXPECT_EQ(d.detect(text, nullptr).size(), 2u);
}

TEST(DetectorConstruction, EmptyListFindsOnlyCustomTerms) {
  // An empty list is valid: no pattern runs, so the address stays unreported, and bob at 7..10 is
  // found only once its term is passed.
  const EntityDetector d = make({});
  const std::string text = "a@b.cc bob";
  EXPECT_TRUE(d.detect(text, nullptr).empty());
  CustomEntities custom{{EntityType::custom("person"), {"bob"}}};
  EXPECT_EQ(spans(d.detect(text, &custom), text), (std::vector<Span>{{EntityKind::Custom, "person", 7, 10}}));
}

TEST(DetectorOverlap, EarlierStartWinsAndTheMoreSpecificPatternBreaksTies) {
  {
    const EntityDetector d = make({EntityKind::Phone, EntityKind::Ssn});
    // Both patterns match from offset 0, so the start decides nothing; Ssn wins by rank although
    // Phone is listed first.
    const std::string text = "123-456789";
    EXPECT_EQ(spans(d.detect(text, nullptr), text), (std::vector<Span>{{EntityKind::Ssn, "", 0, 10}}));
  }
  {
    // Phone matches 192.168 at the same start; in either list order the
    // whole address wins, so nothing of it stays in the clear.
    const std::string text = "192.168.1.1";
    EXPECT_EQ(spans(make({EntityKind::IpAddress, EntityKind::Phone}).detect(text, nullptr), text),
              (std::vector<Span>{{EntityKind::IpAddress, "", 0, 11}}));
    EXPECT_EQ(spans(make({EntityKind::Phone, EntityKind::IpAddress}).detect(text, nullptr), text),
              (std::vector<Span>{{EntityKind::IpAddress, "", 0, 11}}));
    // types() returns the rank order, not the order given. detect_by_the_rule depends on this,
    // since it breaks ties by position in that list.
    EXPECT_EQ(make({EntityKind::Phone, EntityKind::Email, EntityKind::IpAddress}).types(),
              (std::vector<EntityType>{EntityKind::Email, EntityKind::IpAddress, EntityKind::Phone}));
  }
}

// After a kept entity the search goes on from its end: a match that
// overlapped it never hides what starts after it.
TEST(DetectorOverlap, TheSearchGoesOnFromTheEndOfTheKeptEntity) {
  const std::vector<EntityType> all = {EntityKind::Email,      EntityKind::Phone,     EntityKind::Ssn,
                                       EntityKind::CreditCard, EntityKind::IpAddress, EntityKind::Url};
  const EntityType ref = EntityType::custom("ref");
  struct Case {
    const char* name;
    std::vector<EntityType> types;
    CustomEntities custom;
    std::string text;
    std::vector<Span> expected;
  };
  // In the case of the custom term Ref 4111, the term takes 0..8 and with it the first four card
  // digits, so the search resumes at 8 and finds a card at 9..28. In the reverse case the term
  // 1111 22 starts at 15, inside the card at 0..19, and what is left after 19 is too short for it,
  // so it goes unreported.
  const Case cases[] = {
      {"card after a phone",
       {EntityKind::Phone, EntityKind::CreditCard, EntityKind::Ssn},
       {},
       "Call 555-123-4567 4111 1111 1111 1111",
       {{EntityKind::Phone, "", 5, 17}, {EntityKind::CreditCard, "", 18, 37}}},
      {"card after an SSN",
       {EntityKind::Phone, EntityKind::CreditCard, EntityKind::Ssn},
       {},
       "ssn 123-45-6789 4111-1111-1111-1111.",
       {{EntityKind::Ssn, "", 4, 15}, {EntityKind::CreditCard, "", 16, 35}}},
      {"e-mail address after a card",
       all,
       {},
       "card 4111 1111 1111 1111.jane@example.com",
       {{EntityKind::CreditCard, "", 5, 24}, {EntityKind::Email, "", 24, 41}}},
      {"phone after an IPv4 address",
       all,
       {},
       "1.1.1.111-222-333-4444",
       {{EntityKind::IpAddress, "", 0, 9}, {EntityKind::Phone, "", 10, 22}}},
      {"SSN after a phone",
       {EntityKind::Phone, EntityKind::Ssn},
       {},
       "555-123-4567 123-45-6789",
       {{EntityKind::Phone, "", 0, 12}, {EntityKind::Ssn, "", 13, 24}}},
      {"card after a phone, no space",
       {EntityKind::Phone, EntityKind::CreditCard},
       {},
       "555-123-4567 4111111111111111",
       {{EntityKind::Phone, "", 0, 12}, {EntityKind::CreditCard, "", 13, 29}}},
      {"IPv4 address after a phone",
       all,
       {},
       "555-123-4567 10.0.0.1",
       {{EntityKind::Phone, "", 0, 12}, {EntityKind::IpAddress, "", 13, 21}}},
      {"card after a custom term that overlapped it",
       {EntityKind::CreditCard},
       {{ref, {"Ref 4111"}}},
       "Ref 4111 1111 1111 1111 2222",
       {{EntityKind::Custom, "ref", 0, 8}, {EntityKind::CreditCard, "", 9, 28}}},
      {"custom term after a card that overlapped it",
       {EntityKind::CreditCard},
       {{ref, {"1111 22"}}},
       "4111 1111 1111 1111 22",
       {{EntityKind::CreditCard, "", 0, 19}}},
      // Where a match legitimately covers its neighbour, nothing changes.
      {"a URL holds an e-mail address",
       all,
       {},
       "http://a.example/?to=jane@example.com now",
       {{EntityKind::Url, "", 0, 37}}},
      {"an SSN beats the phone at its start", all, {}, "123-456789", {{EntityKind::Ssn, "", 0, 10}}},
      {"an e-mail address holds digits", all, {}, "555-123-4567@example.com", {{EntityKind::Email, "", 0, 24}}},
  };
  for (const Case& c : cases) {
    const EntityDetector d = make(c.types);
    EXPECT_EQ(spans(d.detect(c.text, c.custom.empty() ? nullptr : &c.custom), c.text), c.expected) << c.name;
  }
}

// The documented rule, written out plainly: from p, search every pattern
// and every term anew and keep the earliest (ties by rank).
std::vector<Span> detect_by_the_rule(const std::vector<EntityType>& ranked_types,
                                     const std::vector<regex::Regex>& patterns, const CustomEntities& custom,
                                     std::string_view text) {
  std::vector<Span> out;
  std::size_t p = 0;
  for (;;) {
    std::optional<Span> best;
    for (std::size_t i = 0; i < patterns.size(); ++i) {
      const auto m = patterns[i].find(text, p);
      // Strictly less: at equal starts the earlier pattern stays, which is why patterns has to
      // stand in the order of ranked_types.
      if (m && (!best || m->start < best->start)) best = Span{ranked_types[i].kind(), "", m->start, m->end};
    }
    for (const CustomTermList& list : custom) {
      for (const std::string& term : list.terms) {
        // find would report an empty term at p itself, giving a span of no length; p would then
        // stay put and the loop would not end. Such a term therefore counts as not found.
        const std::size_t at = term.empty() ? std::string_view::npos : text.find(term, p);
        // Strict again, so a term never displaces a pattern or an earlier term with the same
        // start, whatever their lengths.
        if (at != std::string_view::npos && (!best || at < best->start)) {
          best = Span{list.entity_type.kind(), list.entity_type.custom_name(), at, at + term.size()};
        }
      }
    }
    if (!best) return out;
    out.push_back(*best);
    // Going on from the end, not from start + 1, drops whatever overlaps the kept span and still
    // finds a neighbour that touches it.
    p = best->end;
  }
}

TEST(DetectorOverlap, AgreesWithTheRuleOnOverlapDenseTexts) {
  const EntityDetector d = make({EntityKind::Phone, EntityKind::Ssn, EntityKind::Email, EntityKind::Url,
                                 EntityKind::IpAddress, EntityKind::CreditCard});
  // Pieces of every digit shape, so matches of different patterns overlap
  // often; custom terms that end inside them.
  static const char* units[] = {"4111",  "1111", "555",     "123",    "45",     "6789",   " ",     "-",    ".",
                                "@x.io", "a",    "http://", "1.1.1.", "\u0663", "\u00E9", "Ref 4", "11 2", "22"};
  // A term list may carry a built-in type: an occurrence of 1-5 comes back as Phone with an empty
  // name, just like a pattern's match.
  CustomEntities custom{{EntityType::custom("ref"), {"Ref 4", "11 2"}}, {EntityKind::Phone, {"1-5"}}};
  std::vector<regex::Regex> patterns;
  // Compiled in the order of d.types(), so that patterns[i] belongs to ranked_types[i] in the
  // reference.
  for (const EntityType& t : d.types()) patterns.push_back(regex::Regex::compile(pattern_for(t).value()).value());
  std::mt19937 rng(11);
  for (int i = 0; i < 5000; ++i) {
    std::string text;
    const int len = static_cast<int>(rng() % 40);
    for (int k = 0; k < len; ++k) text += units[rng() % std::size(units)];
    // Alternate rounds go without terms, which covers the null pointer; the reference gets an
    // empty list for it.
    const bool with_custom = i % 2 == 0;
    const auto got = spans(d.detect(text, with_custom ? &custom : nullptr), text);
    ASSERT_EQ(got, detect_by_the_rule(d.types(), patterns, with_custom ? custom : CustomEntities{}, text)) << text;
  }
}

// Terms are searched a block of 64 KiB starts at a time, as the walk gets
// there: over several blocks, with terms across their edges, e-mail
// addresses between and over them, and a stretch of blocks with addresses
// only (the search for the next term runs ahead of the walk there), the
// walk still keeps to the rule.
TEST(DetectorCustomTerms, AgreeWithTheRuleOverTextsOfSeveralBlocks) {
  const EntityDetector d = make({EntityKind::Email});
  CustomEntities custom{{EntityType::custom("ref"), {"Ref 4", "aaab", "ab", "x.io a"}}, {EntityKind::Phone, {"11 2"}}};
  static const char* units[] = {"Ref 4", "11 2", "a@x.io ", "aaab", "aa", "b", "zz ", "a", "Re"};
  std::vector<regex::Regex> patterns;
  for (const EntityType& t : d.types()) patterns.push_back(regex::Regex::compile(pattern_for(t).value()).value());
  std::mt19937 rng(13);
  std::string text;
  // Terms fill the text up to 100,000 and again from 250,000 on, with addresses and filler
  // between. Block edges fall in all three stretches: 65,536 in the first, 131,072 and 196,608 in
  // the second, 262,144 and 327,680 in the third.
  for (const std::size_t end : {std::size_t{100000}, std::size_t{250000}, std::size_t{350000}}) {
    const bool terms = end != 250000;
    while (text.size() < end) text += terms ? units[rng() % std::size(units)] : rng() % 2 ? "q@y.io " : "zz ";
  }
  EXPECT_EQ(spans(d.detect(text, &custom), text), detect_by_the_rule(d.types(), patterns, custom, text));
}

TEST(DetectorCustomTerms, OccurrencesOverlapThenTheFilterKeepsTheEarliest) {
  const EntityDetector d = make({});
  const EntityType t = EntityType::custom("T");
  struct Case {
    std::vector<std::string> terms;
    std::string text;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> expected;
  };
  // For aa in aaaa the occurrences start at 0, 1 and 2; keeping 0..2 drops the one at 1, and 2..4
  // follows. In bananas the second ana, at 3, overlaps 1..4. Case matters, so BANANAS has no hit.
  // With b and abc the later entry wins because it starts first; the list order counts only at
  // equal starts.
  const Case cases[] = {
      {{"aa"}, "aaaa", {{0, 2}, {2, 4}}},
      {{"\xC3\xA9\xC3\xA9"}, "\xC3\xA9\xC3\xA9\xC3\xA9", {{0, 4}}},
      {{"ana"}, "bananas", {{1, 4}}},
      {{"ana"}, "BANANAS", {}},
      {{""}, "abc", {}},
      {{"b", "abc"}, "abc", {{0, 3}}},
      {{"bc", "abcd"}, "xabcd", {{1, 5}}},
      // Short and long terms are searched apart; the list order still decides.
      {{"bob", "bobby"}, "bobby", {{0, 3}}},
      {{"bobby", "bob"}, "bobby", {{0, 5}}},
      {{"anna", "nnab"}, "annab", {{0, 4}}},
  };
  for (const auto& c : cases) {
    CustomEntities custom{{t, c.terms}};
    std::vector<std::pair<std::uint64_t, std::uint64_t>> got;
    for (const auto& e : d.detect(c.text, &custom)) got.emplace_back(e.start, e.end);
    EXPECT_EQ(got, c.expected) << c.text;
  }
}

TEST(DetectorCustomTerms, TiesGoToPatternsThenEntryOrderThenListOrder) {
  const EntityDetector d = make({EntityKind::Email});
  const std::string text = "bob a@b.cc";
  // Both custom lists hold bob, so entry order gives it to first. The address at 4..10 is matched
  // by the Email pattern and by a term of second, and the pattern wins. bob x does not occur in
  // the text and adds nothing.
  CustomEntities custom{
      {EntityType::custom("first"), {"zzz", "bob"}},
      {EntityType::custom("second"), {"bob", "a@b.cc"}},
      {EntityKind::Email, {"bob x"}},
  };
  EXPECT_EQ(spans(d.detect(text, &custom), text),
            (std::vector<Span>{{EntityKind::Custom, "first", 0, 3}, {EntityKind::Email, "", 4, 10}}));
  // The same type twice: both lists are searched.
  CustomEntities twice{{EntityKind::Email, {"bob"}}, {EntityKind::Email, {"cc"}}};
  const std::string t2 = "bob cc";
  EXPECT_EQ(spans(make({}).detect(t2, &twice), t2),
            (std::vector<Span>{{EntityKind::Email, "", 0, 3}, {EntityKind::Email, "", 4, 6}}));
}

TEST(DetectorResult, SortedNonOverlappingOnCharacterBoundariesWithExactValues) {
  const EntityDetector d = make({EntityKind::Email, EntityKind::Phone, EntityKind::Ssn, EntityKind::CreditCard,
                                 EntityKind::IpAddress, EntityKind::Url});
  static const char* units[] = {"1", "2", "-", ".", " ", "@", "a", "b", "x", "http://", "\u00E9", "\u0663", "ab"};
  std::mt19937 rng(5);
  CustomEntities custom{{EntityType::custom("c"), {"ab", "b1", "\u00E9a"}}};
  for (int i = 0; i < 2000; ++i) {
    std::string text;
    const int len = static_cast<int>(rng() % 60);
    for (int k = 0; k < len; ++k) text += units[rng() % std::size(units)];
    const auto es = d.detect(text, &custom);
    std::uint64_t last_end = 0;
    for (const auto& e : es) {
      // A start at or after the previous end means sorted and free of overlap at once; entities
      // that touch are allowed.
      ASSERT_GE(e.start, last_end) << text;
      ASSERT_LT(e.start, e.end);
      ASSERT_EQ(e.value, text.substr(e.start, e.end - e.start));
      // A UTF-8 continuation byte has 10 as its top two bits, so masking with 0xC0 gives 0x80. For
      // U+00E9, bytes C3 A9, an offset at C3 passes and one at A9 would fail. The size test comes
      // first because no character starts at the end of the text.
      ASSERT_TRUE(e.start == text.size() || (static_cast<unsigned char>(text[e.start]) & 0xC0) != 0x80);
      ASSERT_TRUE(e.end == text.size() || (static_cast<unsigned char>(text[e.end]) & 0xC0) != 0x80);
      last_end = e.end;
    }
  }
}

}  // namespace
}  // namespace textveil
