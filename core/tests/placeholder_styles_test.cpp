/*
 * Checks that a call refused for its output size leaves a session as if it had never run, in the
 * numbers it gives out, its mapping and the placeholders it derives. Two tests go through whole
 * sessions and set a tight output limit to force the refusal. The other two drive the number
 * counter directly: it skips numbers seen in text, and a rollback returns it to its mark.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "masking/placeholder_numbers.hpp"
#include "textveil/anonymizer.hpp"
#include "textveil/session.hpp"

namespace textveil {
namespace {

std::shared_ptr<const Anonymizer> make_anonymizer(PlaceholderStyle style) {
  PlaceholderOptions placeholders;
  placeholders.style = style;
  // The same key every time lets two separate sessions be compared on the placeholder they derive
  // for one address.
  placeholders.key.fill(7);
  auto a = Anonymizer::create(
      DetectorOptions{.recognizers = {"email"}, .phone_regions = {"US"}, .patterns = {}, .terms = {}}, placeholders);
  EXPECT_TRUE(a.ok());
  return std::make_shared<const Anonymizer>(std::move(a).value());
}

std::string masked(AnonymizerSession& s, std::string_view text, std::size_t limit = kNoOutputLimit) {
  auto r = s.anonymize_text(text, nullptr, limit);
  return r.ok() ? std::move(r).value() : "refused";
}

TEST(PlaceholderStyles, AFailedCallLeavesTheNumbersAsTheyWere) {
  AnonymizerSession s(make_anonymizer(PlaceholderStyle::Numbered), {});
  EXPECT_EQ(masked(s, "a@x.io"), "EMAIL_1");
  // Refused by the output limit (23 bytes masked) after numbering b@ and
  // c@, and after seeing EMAIL_2 in its text.
  EXPECT_EQ(masked(s, "EMAIL_2 b@x.io c@x.io", 22), "refused");
  // Getting 2 here shows that neither the number read from the refused text nor those given to b@
  // and c@ stayed taken.
  EXPECT_EQ(masked(s, "c@x.io"), "EMAIL_2");
  EXPECT_EQ(s.mapping().size(), 2u);
}

TEST(PlaceholderStyles, AFailedCallLeavesADerivedSessionAsItWas) {
  // A short seeded key keeps detection from giving up before masking.
  const MappingEntry seed[] = {{"K", "zzz"}};
  AnonymizerSession s(make_anonymizer(PlaceholderStyle::Derived), seed);
  AnonymizerSession other(make_anonymizer(PlaceholderStyle::Derived), {});
  EXPECT_EQ(masked(s, "b@x.io and a tail", 30), "refused");
  EXPECT_EQ(s.mapping().size(), 1u);
  EXPECT_EQ(masked(s, "b@x.io"), masked(other, "b@x.io"));
}

// Matching ignores case, and EMAIL_12 takes 1 as well, because EMAIL_1 is its prefix, so 2 comes
// next. EMAIL_0 and the zero-led EMAIL_01 take nothing, nor does a label that is not listed.
TEST(PlaceholderStyles, NumbersSeenInTextsAreTakenInOnePass) {
  struct Case {
    std::string_view text;
    std::uint64_t first;
  } cases[] = {
      {"", 1},           {"EMAIL_1", 2},          {"email_1 Email_2", 3},
      {"xEMAIL_12y", 2}, {"EMAIL_0 EMAIL_01", 1}, {"PHONE_1", 1},
      {"EMAIL_", 1},     {"_1 MAIL_1", 1},        {"EMAIL_1EMAIL_2EMAIL_3", 4},
  };
  const std::string_view labels[] = {"EMAIL"};
  for (const Case& c : cases) {
    masking::PlaceholderNumbers numbers;
    numbers.take_occurrences(c.text, labels);
    EXPECT_EQ(numbers.next("EMAIL"), c.first) << c.text;
  }
}

TEST(PlaceholderStyles, RollingBackUndoesEveryChangeSinceTheMark) {
  masking::PlaceholderNumbers numbers;
  const std::string_view labels[] = {"EMAIL", "PHONE"};
  numbers.take_occurrences("EMAIL_2", labels);
  EXPECT_EQ(numbers.next("EMAIL"), 1u);
  numbers.mark();
  numbers.take_occurrences("EMAIL_5 PHONE_1", labels);
  EXPECT_EQ(numbers.next("EMAIL"), 3u);  // past the 2 taken before the mark
  EXPECT_EQ(numbers.next("PHONE"), 2u);
  // NAME is first used after the mark, so the rollback must bring it back to 1 too.
  EXPECT_EQ(numbers.next("NAME"), 1u);
  numbers.roll_back();
  EXPECT_EQ(numbers.next("EMAIL"), 3u);  // 2 is still taken, 5 no longer
  EXPECT_EQ(numbers.next("EMAIL"), 4u);
  EXPECT_EQ(numbers.next("EMAIL"), 5u);
  EXPECT_EQ(numbers.next("PHONE"), 1u);
  EXPECT_EQ(numbers.next("NAME"), 1u);
}

}  // namespace
}  // namespace textveil
