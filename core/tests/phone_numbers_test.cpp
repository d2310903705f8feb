#include "recognizers/phone_numbers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "regex/regex.hpp"
#include "support/recognizer_walk.hpp"

namespace textveil::recognizers {
namespace {

using Regions = std::vector<std::string>;

PhoneValidator validator_for(const Regions& regions) {
  auto v = PhoneValidator::create(regions);
  EXPECT_TRUE(v.ok());
  return std::move(v).value();
}

std::vector<std::string_view> phones_in(std::string_view text, const Regions& regions,
                                        const regex::CompileOptions& options = {}) {
  const PhoneValidator v = validator_for(regions);
  return testing::recognize_all(
      kPhoneCandidatePattern, [&](std::string_view candidate) { return v.valid(candidate); }, text, options);
}

struct Found {
  const char* text;
  Regions regions;
  std::vector<std::string_view> phones;  // every kept span, in order
};

void expect_found(const std::vector<Found>& rows) {
  for (const Found& row : rows) {
    EXPECT_EQ(phones_in(row.text, row.regions), row.phones) << row.text;
  }
}

const Regions kUs = {"US"};

TEST(PhoneRecognizer, TakesEverySeparatorStyleAndExtensionWhole) {
  expect_found({
      {"call 415-555-0178 today", kUs, {"415-555-0178"}},
      {"call 415.555.0178 today", kUs, {"415.555.0178"}},
      {"call 415 555 0178 today", kUs, {"415 555 0178"}},
      {"call 415/555-0178 today", kUs, {"415/555-0178"}},
      {"call 415\u00A0555\u00A00178 today", kUs, {"415\u00A0555\u00A00178"}},
      {"call 4155550178 today", kUs, {"4155550178"}},
      {"call (415) 555-0178 today", kUs, {"(415) 555-0178"}},
      {"call (415)555-0178 today", kUs, {"(415)555-0178"}},
      {"call 1-415-555-0178 today", kUs, {"1-415-555-0178"}},
      {"call 415-555-0178 x123 today", kUs, {"415-555-0178 x123"}},
      {"call 415-555-0178x123 today", kUs, {"415-555-0178x123"}},
      {"call 415-555-0178 ext. 123 today", kUs, {"415-555-0178 ext. 123"}},
      {"call 415-555-0178 ext 123 today", kUs, {"415-555-0178 ext 123"}},
      {"call 415-555-0178 #123 today", kUs, {"415-555-0178 #123"}},
      {"call +1 415 555 0178 ext. 12 today", kUs, {"+1 415 555 0178 ext. 12"}},
      {"call +1 (415) 555-0178 today", kUs, {"+1 (415) 555-0178"}},
      {"call 415-555-0178 extra", kUs, {"415-555-0178"}},
  });
}

// The 555-01xx numbers are set aside for fiction, yet the NANP plan lists
// 555 as an ordinary exchange, so they are valid numbers to the plan.
TEST(PhoneRecognizer, FictionalUsNumbersAreValidToThePlan) {
  expect_found({
      {"415-555-0100", kUs, {"415-555-0100"}},
      {"415-555-0199", kUs, {"415-555-0199"}},
      {"212-555-0123", kUs, {"212-555-0123"}},
  });
}

TEST(PhoneRecognizer, TakesInternationalNumbersOfAnyCountryWhateverTheRegions) {
  expect_found({
      {"ring +44 20 7946 0958 now", kUs, {"+44 20 7946 0958"}},
      {"ring +44 (0)20 7946 0958 now", kUs, {"+44 (0)20 7946 0958"}},
      {"ring +4915112345678 now", kUs, {"+4915112345678"}},
      {"ring 0044 20 7946 0958 now", kUs, {"0044 20 7946 0958"}},
      {"ring +800 1234 5678 now", kUs, {"+800 1234 5678"}},
      {"ring +7 912 345-67-89 now", kUs, {"+7 912 345-67-89"}},
  });
}

// Fixed-line and mobile numbers of eleven plans, written internationally
// and nationally, the national ones found only with their region.
struct CountryNumbers {
  const char* region;
  const char* international_fixed;
  const char* international_mobile;
  const char* national_fixed;
  const char* national_mobile;
};

constexpr CountryNumbers kCountryNumbers[] = {
    {"US", "+1 212 555 0123", "+1 (415) 555-0178", "(212) 555-0123", "415.555.0178"},
    {"DE", "+49 30 12345678", "+49 151 12345678", "030 12345678", "0151/12345678"},
    {"FR", "+33 1 23 45 67 89", "+33 6 12 34 56 78", "01 23 45 67 89", "06.12.34.56.78"},
    {"GB", "+44 20 7946 0958", "+44 7400 123456", "020 7946 0958", "07400 123456"},
    {"JP", "+81 3-1234-5678", "+81 90-1234-5678", "03-1234-5678", "090-1234-5678"},
    {"IN", "+91 11 2345 6789", "+91 98765 43210", "011 2345 6789", "098765 43210"},
    {"BR", "+55 11 3123-4567", "+55 11 91234-5678", "(11) 3123-4567", "(11) 91234-5678"},
    {"ES", "+34 912 345 678", "+34 612 345 678", "912 34 56 78", "612-345-678"},
    {"IT", "+39 06 1234 5678", "+39 312 345 6789", "06 1234 5678", "312 345 6789"},
    {"NL", "+31 20 123 4567", "+31 6 12345678", "020 123 4567", "06-12345678"},
    {"CN", "+86 10 1234 5678", "+86 138 1234 5678", "010 1234 5678", "138 1234 5678"},
};

TEST(PhoneRecognizer, TakesFixedAndMobileNumbersOfElevenPlans) {
  for (const CountryNumbers& c : kCountryNumbers) {
    const Regions own = {c.region};
    for (const char* number : {c.international_fixed, c.international_mobile, c.national_fixed, c.national_mobile}) {
      const std::string text = std::string("tel ") + number + " ok";
      EXPECT_EQ(phones_in(text, own), std::vector<std::string_view>{number}) << c.region << ": " << number;
    }
  }
}

// National formats overlap from plan to plan (030 12345678 is a German
// and a British number), so the other region here is Spain, whose plan
// takes none of the other ten's national numbers.
TEST(PhoneRecognizer, TakesNationalFormatsOnlyOfTheRegionsAskedFor) {
  const PhoneValidator es = validator_for({"ES"});
  for (const CountryNumbers& c : kCountryNumbers) {
    if (std::string_view(c.region) == "ES") continue;
    for (const char* number : {c.national_fixed, c.national_mobile}) EXPECT_FALSE(es.valid(number)) << number;
    // The same numbers written internationally need no region.
    for (const char* number : {c.international_fixed, c.international_mobile}) {
      EXPECT_TRUE(es.valid(number)) << number;
    }
  }
  expect_found({
      {"030 12345678 or 912 34 56 78", {"es", "DE"}, {"030 12345678", "912 34 56 78"}},
      {"030 12345678 or 912 34 56 78", {"es"}, {"912 34 56 78"}},
      {"030 12345678 or 912 34 56 78", {}, {}},
  });
}

// A German number of four-digit area code 0640x, written with parentheses
// and an extension.
TEST(PhoneRecognizer, TakesParenthesizedAreaCodeWithExtensionInItsRegion) {
  expect_found({
      {"Tel. (0640) 123456 x1301.", {"DE"}, {"(0640) 123456 x1301"}},
      {"Tel. (0640) 123456 x1301.", kUs, {}},
  });
}

// What is written like a number but is not one, with every plan of the
// eleven configured so that only the shape can reject it.
TEST(PhoneRecognizer, RejectsOtherNumbersWrittenLikePhones) {
  Regions all;
  for (const CountryNumbers& c : kCountryNumbers) all.push_back(c.region);
  const char* const others[] = {
      "2024-01-15",
      "15.01.2024",
      "01/15/2024",
      "2024/01/15",
      "10:22:33",
      "1.2.3.4",
      "7.76.999.528",
      "192.168.10.20",
      "10.0.0.1",
      "211-227 (2003)",
      "2010-2015",
      "123456",
      "12345678901234567890",
      "1234567890123",
      "v 2.10.3 build 4412",
      // a decimal, a version, identifiers led by a year, dates with an hour
      // after them, a count beside a long run, a year and a day
      "6.154937",
      "26.27.11",
      "CVE-2021-49289",
      "bug 2019-918379",
      "2023-02-09 06:12",
      "20230421 03:00",
      "06/2024 05:00",
      "4256315368 512-byte blocks",
      "2019 21:58",
  };
  for (const char* text : others) {
    EXPECT_EQ(phones_in(text, all), std::vector<std::string_view>{}) << text;
  }
}

TEST(PhoneRecognizer, FindsNumbersGluedToMarkup) {
  expect_found({
      {R"({"phone":"+44 20 7946 0958","name":"A"})", kUs, {"+44 20 7946 0958"}},
      {"name,phone\nAda,415-555-0178\nBob,+4915112345678\n", kUs, {"415-555-0178", "+4915112345678"}},
      {"**Tel:** (415) 555-0178 ext. 42", kUs, {"(415) 555-0178 ext. 42"}},
      {"tel=4155550178&fax=+1-212-555-0123", kUs, {"4155550178", "+1-212-555-0123"}},
      {"Call me at 415.555.0178.", kUs, {"415.555.0178"}},
  });
}

// Numbers glued to text written without spaces, found once \b sees those
// scripts' letters as non-word characters, and not before.
TEST(PhoneRecognizer, FindsNumbersGluedToSpacelessScriptsWithThatOption) {
  const regex::CompileOptions spaceless{.spaceless_scripts_break_words = true};
  struct Glued {
    const char* text;
    Regions regions;
    std::string_view phone;
  };
  const Glued rows[] = {
      {"電話番号は+81 3-1234-5678です", {"JP"}, "+81 3-1234-5678"},
      {"お電話は090-1234-5678まで", {"JP"}, "090-1234-5678"},
      {"联系电话13812345678谢谢", {"CN"}, "13812345678"},
      {"전화010-1234-5678로", {"KR"}, "010-1234-5678"},
      {"โทร02 123 4567ครับ", {"TH"}, "02 123 4567"},
  };
  for (const Glued& row : rows) {
    EXPECT_EQ(phones_in(row.text, row.regions, spaceless), std::vector<std::string_view>{row.phone}) << row.text;
    // A + needs no boundary before it; a leading digit does.
    if (row.phone[0] != '+') EXPECT_EQ(phones_in(row.text, row.regions), std::vector<std::string_view>{}) << row.text;
  }
}

TEST(PhoneCandidatePattern, MatchesAtMostItsStatedLength) {
  auto regex = regex::Regex::compile(kPhoneCandidatePattern);
  ASSERT_TRUE(regex.ok());
  const std::string space = "\u202F";
  std::string longest = "+123" + space + "(1234)" + space + "123456789012345";
  for (int i = 0; i < 6; ++i) longest += space + "123456789012345";
  longest += " ext. 123456";
  const auto whole = regex.value().find(longest);
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(whole->end - whole->start, kPhoneCandidateMaxBytes);
  EXPECT_EQ(longest.size(), kPhoneCandidateMaxBytes);
  // One more group is not taken in.
  const std::string longer = longest.substr(0, longest.size() - 12) + space + "123" + " ext. 123456";
  for (const auto& m : regex.value().find_all(longer)) EXPECT_LE(m.end - m.start, kPhoneCandidateMaxBytes);
}

TEST(PhoneValidatorCreate, TakesRegionsInAnyCaseAndNamesTheFirstUnknown) {
  const std::vector<Regions> known = {{"de"}, {"De"}, {"DE", "de"}, {}};
  for (const Regions& regions : known) EXPECT_TRUE(PhoneValidator::create(regions).ok());
  struct Unknown {
    Regions regions;
    std::size_t index;
  };
  const Unknown unknown[] = {
      {{"DE", "XX"}, 1}, {{"USA"}, 0}, {{"US", ""}, 1}, {{"u"}, 0}, {{"DE", "ZZ", "QQ"}, 1}, {{"001"}, 0},
  };
  for (const Unknown& u : unknown) {
    const auto v = PhoneValidator::create(u.regions);
    ASSERT_FALSE(v.ok());
    EXPECT_EQ(v.error(), u.index);
  }
}

// The plans are compiled on first use; many threads asking at once must
// each get the answer one thread alone gets.
TEST(PhoneValidator, AnswersAlikeOnManyThreadsAtFirstUse) {
  const PhoneValidator v = validator_for({"AU", "KR", "MX", "ZA"});
  const std::vector<std::string> numbers = {
      "+61 2 9374 4000", "02 9374 4000", "+82 2-312-3456", "010-1234-5678",   "+52 55 1234 5678",
      "+27 21 123 4567", "021 123 4567", "+61 2 9374 40",  "+27 99 123 4567", "+82 2-312",
  };
  std::vector<std::vector<bool>> answers(8);
  std::vector<std::thread> threads;
  for (auto& answer : answers) {
    threads.emplace_back([&] {
      for (const std::string& n : numbers) answer.push_back(v.valid(n));
    });
  }
  for (auto& t : threads) t.join();
  std::vector<bool> alone;
  for (const std::string& n : numbers) alone.push_back(v.valid(n));
  for (const auto& answer : answers) EXPECT_EQ(answer, alone);
  EXPECT_EQ(alone, (std::vector<bool>{true, true, true, true, true, true, true, false, false, false}));
}

}  // namespace
}  // namespace textveil::recognizers
