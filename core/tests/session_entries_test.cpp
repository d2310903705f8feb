// A session's entries changed other than by masking: a value forgotten, a
// stored copy's mapping merged in.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "textveil/anonymizer.hpp"
#include "textveil/session.hpp"
#include "textveil/session_mask_stream.hpp"
#include "support/email_anonymizer.hpp"

namespace textveil {
namespace {

using testing::email_anonymizer;

// A placeholder with a known spelling, so a test can seed it and write the expected text without
// masking first.
std::string key(char digit) { return "EMAIL_" + std::string(32, digit); }

std::string masked(AnonymizerSession& s, std::string_view text) {
  auto r = s.anonymize_text(text);
  EXPECT_TRUE(r.ok());
  // EXPECT_TRUE records a failure and goes on, so the result is tested again before its value is
  // read; a failed call gives an empty string.
  return r.ok() ? r.value() : std::string();
}

// Values no detector finds are masked only because the session knows them.
TEST(SessionForget, AForgottenValueIsNeitherMaskedNorRestoredAndTheRestIs) {
  // Zorblax has two keys here: masking uses the first, while both restore to it.
  const Mapping seed{{key('1'), "Zorblax"}, {key('2'), "Quillon"}, {key('3'), "Zorblax"}};
  AnonymizerSession s(email_anonymizer(), seed);
  // Made before forget, so that the later restore shows whether the removal reaches it.
  Restorer made_before = s.restorer();
  EXPECT_EQ(masked(s, "Zorblax and Quillon"), key('1') + " and " + key('2'));
  ASSERT_EQ(s.size(), 3u);

  EXPECT_EQ(s.placeholders_of("Zorblax"), (std::vector<std::string>{key('1'), key('3')}));
  EXPECT_TRUE(s.forget("Zorblax"));
  EXPECT_EQ(s.size(), 1u) << "both placeholders of a value seeded twice go";
  EXPECT_EQ(masked(s, "Zorblax and Quillon"), "Zorblax and " + key('2'));
  // A placeholder whose value was forgotten is not an error when restoring: it stays in the text
  // as it stands, and only key 2 turns back into its value.
  const std::string old = key('1') + " " + key('3') + " " + key('2');
  const std::string restored = key('1') + " " + key('3') + " Quillon";
  EXPECT_EQ(s.deanonymize(old).value(), restored);
  EXPECT_EQ(made_before.restore(old).value(), restored) << "a restorer shares the session's state";
  EXPECT_EQ(s.mapping(), (Mapping{{key('2'), "Quillon"}}));

  EXPECT_FALSE(s.forget("Zorblax"));
  EXPECT_FALSE(s.forget("zorblax")) << "values match exactly";
  EXPECT_EQ(s.size(), 1u);
}

TEST(SessionForget, ADetectedValueMetAgainGetsANewPlaceholder) {
  AnonymizerSession s(email_anonymizer(), {});
  const std::string first = masked(s, "ann@example.com");
  EXPECT_TRUE(s.forget("ann@example.com"));
  EXPECT_EQ(s.size(), 0u);
  const std::string again = masked(s, "ann@example.com");
  EXPECT_NE(again, first);
  // The old placeholder stays unrestored even though the same value is in the session again under
  // a new one.
  EXPECT_EQ(s.deanonymize(first).value(), first);
  EXPECT_EQ(s.deanonymize(again).value(), "ann@example.com");
}

TEST(SessionForget, AStreamMadeBeforeSeesTheRemoval) {
  AnonymizerSession s(email_anonymizer(), Mapping{{key('1'), "Zorblax"}});
  SessionMaskStream stream = s.mask_stream({});
  // Each piece ends in a line break and is expected back in full from write, without end(), so the
  // removal shows between two writes of one stream.
  EXPECT_EQ(stream.write("Zorblax\n").value(), key('1') + "\n");
  EXPECT_TRUE(s.forget("Zorblax"));
  EXPECT_EQ(stream.write("Zorblax\n").value(), "Zorblax\n");
}

TEST(SessionMerge, AddsTheKeysItLacksAndCountsTheOnesNamingAnotherValue) {
  AnonymizerSession s(email_anonymizer(), Mapping{{key('1'), "Zorblax"}, {key('2'), "Quillon"}});
  const Mapping stored{
      {key('1'), "Zorblax"},  // the same entry: nothing to do
      {key('2'), "Other"},    // a conflict
      {key('3'), "Vantrel"},  // new
      {key('4'), "Zorblax"},  // a value it has, under a new key
  };
  EXPECT_EQ(s.conflicts(stored), 1u);
  EXPECT_EQ(s.size(), 2u) << "counting changes nothing";
  // The result counts conflicts, not added entries: keys 3 and 4 are added, while key 2 is counted
  // and keeps Quillon.
  EXPECT_EQ(s.merge(stored), 1u);
  EXPECT_EQ(s.mapping(),
            (Mapping{{key('1'), "Zorblax"}, {key('2'), "Quillon"}, {key('3'), "Vantrel"}, {key('4'), "Zorblax"}}));
  EXPECT_EQ(masked(s, "Zorblax Vantrel"), key('1') + " " + key('3')) << "a value keeps its first placeholder";
  // Key 4 is not used for masking Zorblax but still restores to it.
  EXPECT_EQ(s.deanonymize(key('4') + " " + key('2')).value(), "Zorblax Quillon");
  // Keys 3 and 4 now match what the session holds, which leaves key 2 as the one conflict again.
  EXPECT_EQ(s.merge(stored), 1u) << "merging again adds nothing";
  EXPECT_EQ(s.size(), 4u);
}

TEST(SessionMerge, AKeyGivenTwiceKeepsTheLaterValueAsASeedDoes) {
  AnonymizerSession s(email_anonymizer(), {});
  // The result is 0 because a clash between two entries of the merged mapping is not a conflict
  // with the session.
  EXPECT_EQ(s.merge(Mapping{{key('1'), "First"}, {key('1'), "Later"}}), 0u);
  EXPECT_EQ(s.mapping(), (Mapping{{key('1'), "Later"}}));
}

TEST(SessionMerge, AfterForgettingAMergedValueMasksAgain) {
  AnonymizerSession s(email_anonymizer(), {});
  s.merge(Mapping{{key('5'), "Zorblax"}});
  // No detector finds this word, so the merged entry alone causes the masking.
  EXPECT_EQ(masked(s, "Zorblax"), key('5'));
  EXPECT_TRUE(s.forget("Zorblax"));
  // Forgetting frees both the value and its key, so the same pair can come back and mask as
  // before.
  EXPECT_EQ(s.merge(Mapping{{key('5'), "Zorblax"}}), 0u) << "a forgotten key is no conflict";
  EXPECT_EQ(masked(s, "Zorblax"), key('5'));
}

}  // namespace
}  // namespace textveil
