/*
 * Tests the store that keeps used strings so that later calls can write into their memory. A
 * string goes in by give, bytes tells how much is held, and take_string hands one out emptied when
 * its capacity suits the size asked. The last test runs the same cycle through Anonymizer, where
 * recycle gives a result back.
 */
#include "kept/kept_buffers.hpp"

#include <gtest/gtest.h>

#include <string>

#include "textveil/anonymizer.hpp"

namespace textveil {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// Only half the room is written, so capacity and size differ. reserve comes first, since assign
// then fits without a new allocation.
std::string with_room(std::size_t bytes, char fill = 'Z') {
  std::string s;
  s.reserve(bytes);
  s.assign(bytes / 2, fill);
  return s;
}

TEST(KeptBuffers, AStringIsTakenBackEmptyOnlyByACallItFits) {
  struct Case {
    std::size_t given;
    std::size_t asked;
    bool taken;
  };
  const Case cases[] = {
      {8 * kMiB, 8 * kMiB, true},       // the same size
      {8 * kMiB, 2 * kMiB, true},       // a quarter of it
      {8 * kMiB, 2 * kMiB - 1, false},  // less: a small call keeps its own
      {8 * kMiB, 8 * kMiB + 1, false},  // more than it holds
      {kMiB / 2, kMiB / 4, false},      // too small to keep at all
  };
  for (const Case& c : cases) {
    KeptBuffers kept;
    std::string given = with_room(c.given);
    // Read before the move: finding the same address in the string handed out shows that its
    // memory was reused, not copied.
    const char* data = given.data();
    kept.give(std::move(given));
    const std::size_t held = kept.bytes();
    EXPECT_EQ(held != 0, c.given >= KeptBuffers::kSmallest) << c.given;
    const std::string taken = kept.take_string(c.asked);
    EXPECT_TRUE(taken.empty()) << c.given << " " << c.asked;
    EXPECT_GE(taken.capacity(), c.asked);
    if (c.taken) EXPECT_EQ(taken.data(), data) << c.given << " " << c.asked;
    EXPECT_EQ(kept.bytes(), c.taken ? 0 : held) << c.given << " " << c.asked;
  }
}

TEST(KeptBuffers, KeepsAFewStringsWithinItsBound) {
  KeptBuffers kept;
  for (int i = 0; i < 6; ++i) kept.give(with_room(2 * kMiB));
  // Whole division counts the strings, even if each has a few bytes more capacity than asked.
  EXPECT_EQ(kept.bytes() / (2 * kMiB), KeptBuffers::kMostStrings);
  // Room reserved but never written costs no memory of its own.
  KeptBuffers large;
  for (int i = 0; i < 3; ++i) {
    std::string s;
    s.reserve(100 * kMiB);
    large.give(std::move(s));
  }
  EXPECT_LE(large.bytes(), KeptBuffers::kMostBytes);
  EXPECT_GE(large.bytes(), 200 * kMiB);
}

// What an earlier call left never shows in a later one's result.
TEST(KeptBuffers, ARecycledTextLendsItsRoomNotItsContents) {
  auto made = Anonymizer::create(std::vector<EntityType>{EntityKind::Email});
  ASSERT_TRUE(made.ok());
  const Anonymizer a = std::move(made).value();
  std::string text;
  for (int i = 0; text.size() < 3 * kMiB; ++i) text += "write to user" + std::to_string(i) + "@example.com today\n";
  for (int round = 0; round < 3; ++round) {
    a.recycle(with_room(8 * kMiB));
    auto masked = a.anonymize(text);
    ASSERT_TRUE(masked.ok());
    // The input has no Z, so one in the result would point to filler left by with_room.
    EXPECT_EQ(masked.value().anonymized_text.find('Z'), std::string::npos);
    EXPECT_EQ(masked.value().mapping.size(), masked.value().entities.size());
    EXPECT_LE(a.kept_bytes(), KeptBuffers::kMostBytes);
    auto restored = a.deanonymize(masked.value().anonymized_text, std::move(masked).value().mapping, kNoOutputLimit);
    ASSERT_TRUE(restored.ok());
    EXPECT_EQ(restored.value(), text);
    a.recycle(std::move(restored).value());
  }
  EXPECT_GT(a.kept_bytes(), 0u);
}

}  // namespace
}  // namespace textveil
