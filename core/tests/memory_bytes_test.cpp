#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sessions/string_arena.hpp"
#include "textveil/anonymizer.hpp"
#include "textveil/restorer.hpp"
#include "textveil/session.hpp"
#include "support/email_anonymizer.hpp"

namespace textveil {
namespace {

using testing::email_anonymizer;

std::string emails(std::size_t count, std::string_view salt) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    text += "user" + std::to_string(i) + "." + std::string(salt) + "@example.org ; ";
  }
  return text;
}

std::size_t string_bytes(const Mapping& m) {
  std::size_t bytes = 0;
  for (const MappingEntry& e : m) bytes += e.placeholder.size() + e.value.size();
  return bytes;
}

// The binding tells V8 these figures; an estimate may be off by a small
// factor, not by the per-entry tables or by orders of magnitude.
TEST(MemoryBytes, ASessionCountsItsValuesPlaceholdersAndTheirTables) {
  AnonymizerSession s(email_anonymizer(), {});
  const std::size_t empty = s.memory_bytes();
  ASSERT_TRUE(s.anonymize_text(emails(2000, "a")).ok());
  const Mapping m = s.mapping();
  ASSERT_EQ(m.size(), 2000u);
  const std::size_t grown = s.memory_bytes() - empty;
  // The strings, and per entry at least its two views and a slot in each
  // of the two look-up tables.
  EXPECT_GE(grown, string_bytes(m) + m.size() * 4 * sizeof(std::string_view));
  EXPECT_LE(grown, 8 * string_bytes(m));
}

TEST(MemoryBytes, ASeedIsCounted) {
  AnonymizerSession one(email_anonymizer(), {});
  ASSERT_TRUE(one.anonymize_text(emails(1000, "b")).ok());
  const Mapping seed = one.mapping();
  const AnonymizerSession seeded(email_anonymizer(), seed);
  const AnonymizerSession empty(email_anonymizer(), {});
  EXPECT_GE(seeded.memory_bytes(), empty.memory_bytes() + string_bytes(seed));
}

TEST(MemoryBytes, ASessionsRestorerSharesTheSessionsMemoryAsItGrows) {
  AnonymizerSession s(email_anonymizer(), {});
  const Restorer r = s.restorer();
  EXPECT_EQ(r.keys_memory_bytes(), s.memory_bytes());
  const std::size_t before = s.memory_bytes();
  ASSERT_TRUE(s.anonymize_text(emails(500, "c")).ok());
  EXPECT_GT(s.memory_bytes(), before);
  EXPECT_EQ(r.keys_memory_bytes(), s.memory_bytes());
}

// Keys of other shapes are compiled when the session first restores with
// them, which a const call does: the figure has to follow.
TEST(MemoryBytes, KeysOfOtherShapesCountTheirCompiledSearcherOnceBuilt) {
  Mapping seed;
  for (int i = 0; i < 500; ++i) seed.push_back({"KEY-" + std::to_string(i), "value number " + std::to_string(i)});
  const AnonymizerSession s(email_anonymizer(), seed);
  const std::size_t before = s.memory_bytes();
  ASSERT_TRUE(s.deanonymize("KEY-7 and KEY-12").ok());
  EXPECT_GE(s.memory_bytes(), before + seed.size() * sizeof(MappingEntry));
}

TEST(MemoryBytes, ACompiledRestorerCountsItsKeysAndValues) {
  AnonymizerSession s(email_anonymizer(), {});
  ASSERT_TRUE(s.anonymize_text(emails(2000, "d")).ok());
  Mapping m = s.mapping();
  const std::size_t strings = string_bytes(m);
  const Restorer r = Restorer::compile(std::move(m));
  EXPECT_GE(r.keys_memory_bytes(), strings);
  EXPECT_LE(r.keys_memory_bytes(), 8 * strings);
  EXPECT_EQ(r.memory_bytes(), 0u) << "nothing written yet";
}

// Keys "ab" and "ba" can overlap, so every piece waits for end().
TEST(MemoryBytes, ARestorerCountsItsPendingTextUntilEnd) {
  Restorer r = Restorer::compile({{"ab", "x"}, {"ba", "y"}});
  const std::string piece(100000, 'c');
  ASSERT_EQ(r.write(piece).value(), "");
  ASSERT_TRUE(r.holds_until_end());
  EXPECT_GE(r.memory_bytes(), piece.size());
  ASSERT_EQ(r.end().value(), piece);
  EXPECT_EQ(r.memory_bytes(), 0u);
}

TEST(MemoryBytes, AnArenaCountsItsChunksAndStringsOfTheirOwn) {
  StringArena arena;
  const std::size_t empty = arena.memory_bytes();
  arena.add("short");
  const std::size_t one_chunk = arena.memory_bytes();
  EXPECT_GE(one_chunk, empty + 4096);
  arena.add(std::string(1 << 20, 'x'));
  EXPECT_GE(arena.memory_bytes(), one_chunk + (1 << 20));
}

}  // namespace
}  // namespace textveil
