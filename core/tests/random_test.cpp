#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "random/random_batch.hpp"
#include "random/random_bytes.hpp"
#include "random/uuid.hpp"
#include "textveil/retained_memory.hpp"

#if defined(__linux__)
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/time.h>

#include <cerrno>
#include <csignal>
#endif

namespace textveil::random {
namespace {

using Bytes16 = std::array<unsigned char, kUuidRandomByteCount>;

bool is_lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// A buffer the generator left untouched, even in part, shows up as a run of
// zeros; 256 random bytes are all zero with probability 2^-2048.
// A short tail joins the block before it: a block of a few random bytes
// is all zero often enough to fail a run (one byte: one run in 256).
bool every_256_byte_block_has_a_nonzero_byte(const std::vector<unsigned char>& buffer) {
  for (std::size_t at = 0, length = 0; at < buffer.size(); at += length) {
    const auto begin = buffer.begin() + static_cast<std::ptrdiff_t>(at);
    length = buffer.size() - at < 512 ? buffer.size() - at : 256;
    const auto end = begin + static_cast<std::ptrdiff_t>(length);
    if (std::all_of(begin, end, [](unsigned char b) { return b == 0; })) {
      return false;
    }
  }
  return true;
}

Bytes16 bytes_from(std::initializer_list<unsigned char> values) {
  Bytes16 bytes{};
  std::copy(values.begin(), values.end(), bytes.begin());
  return bytes;
}

TEST(UuidV4Hex, FormatsFixedBytesWithVersionAndVariantForced) {
  struct Case {
    const char* name;
    Bytes16 bytes;
    const char* expected;
  };
  Bytes16 zeros{};
  Bytes16 ones;
  ones.fill(0xFF);
  const Case cases[] = {
      {"all zero", zeros, "00000000000040008000000000000000"},
      {"all ones", ones, "ffffffffffff4fffbfffffffffffffff"},
      {"ascending",
       bytes_from({0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f}),
       "000102030405460788090a0b0c0d0e0f"},
      // Byte 6 = 0xde and byte 8 = 0x7f: both need bits cleared, not only set.
      {"mixed",
       bytes_from({0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0, 0x7f, 0xed, 0xcb, 0xa9, 0x87, 0x65, 0x43, 0x21}),
       "123456789abc4ef0bfedcba987654321"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(uuid_v4_hex(c.bytes), c.expected) << c.name;
  }
}

TEST(AppendRandomUuidV4Hex, EveryUuidHasTheV4ShapeAndTheRandomDigitsVary) {
  constexpr std::size_t kCount = 1000;
  std::string out = "kept:";
  append_random_uuid_v4_hex(out, kCount);

  ASSERT_EQ(out.size(), 5 + kCount * kUuidHexLength);
  EXPECT_EQ(out.substr(0, 5), "kept:");
  // Which digits each position took across the batch; masking too many bits
  // would leave some digit unseen (missing one by chance: about 2^-90).
  std::array<std::set<char>, kUuidHexLength> seen;
  std::set<std::string_view> distinct;
  for (std::size_t i = 0; i < kCount; ++i) {
    const std::string_view uuid = std::string_view(out).substr(5 + i * kUuidHexLength, kUuidHexLength);
    ASSERT_TRUE(std::all_of(uuid.begin(), uuid.end(), is_lower_hex)) << uuid;
    ASSERT_EQ(uuid[12], '4') << uuid;
    ASSERT_NE(std::string_view("89ab").find(uuid[16]), std::string_view::npos) << uuid;
    for (std::size_t pos = 0; pos < kUuidHexLength; ++pos) seen[pos].insert(uuid[pos]);
    distinct.insert(uuid);
  }
  EXPECT_EQ(distinct.size(), kCount);
  for (std::size_t pos = 0; pos < kUuidHexLength; ++pos) {
    const std::size_t expected = pos == 12 ? 1 : pos == 16 ? 4 : 16;
    EXPECT_EQ(seen[pos].size(), expected) << "hex digit " << pos + 1;
  }
}

TEST(AppendRandomUuidV4Hex, SeparateCallsGiveDifferentUuids) {
  std::string first;
  std::string second;
  append_random_uuid_v4_hex(first, 1);
  append_random_uuid_v4_hex(second, 1);
  EXPECT_NE(first, second);
}

TEST(FillRandomBytes, SeparateDrawsDiffer) {
  std::vector<unsigned char> first(32);
  std::vector<unsigned char> second(32);
  fill_random_bytes(first);
  fill_random_bytes(second);
  EXPECT_NE(first, second);
}

TEST(FillRandomBytes, LargeFillIsWrittenThroughoutWithSpreadValues) {
  constexpr std::size_t kSize = 1u << 20;
  std::vector<unsigned char> buffer(kSize);
  fill_random_bytes(buffer);

  EXPECT_TRUE(every_256_byte_block_has_a_nonzero_byte(buffer));
  std::array<std::size_t, 256> counts{};
  for (unsigned char b : buffer) ++counts[b];
  // Each value expects 4096 hits, standard deviation 64; 10% either way is
  // over six deviations.
  const std::size_t expected = kSize / 256;
  for (std::size_t value = 0; value < 256; ++value) {
    EXPECT_GT(counts[value], expected - expected / 10) << "byte value " << value;
    EXPECT_LT(counts[value], expected + expected / 10) << "byte value " << value;
  }
}

// Small draws come from the thread's batch, large ones from the OS: every
// draw, of either kind, is fresh, and none repeats another's bytes.
TEST(DrawRandomBytes, DrawsOfEverySizeDifferAndTheBatchIsNeverHandedOutTwice) {
  std::set<std::vector<unsigned char>> seen;
  std::size_t drawn = 0;
  for (const std::size_t size :
       {std::size_t{16}, std::size_t{1}, std::size_t{1024}, std::size_t{1025}, kRandomBatchBytes, std::size_t{16}}) {
    // Past a batch's worth, so refills happen between draws.
    for (std::size_t i = 0; i < 2 * kRandomBatchBytes / size + 2; ++i) {
      std::vector<unsigned char> out(size, 0);
      draw_random_bytes(out);
      drawn += size;
      if (size >= 16) {
        EXPECT_TRUE(seen.insert(out).second) << "a draw of " << size << " bytes repeated";
        EXPECT_TRUE(every_256_byte_block_has_a_nonzero_byte(out));
      }
    }
  }
  EXPECT_GT(drawn, 4 * kRandomBatchBytes);
}

TEST(DrawRandomBytes, AThreadCountsItsBatchOnceItDraws) {
  std::size_t before = 0;
  std::size_t after = 0;
  std::size_t again = 0;
  std::thread([&] {
    before = textveil::thread_retained_bytes();
    unsigned char out[16];
    draw_random_bytes(out);
    after = textveil::thread_retained_bytes();
    draw_random_bytes(out);
    again = textveil::thread_retained_bytes();
  }).join();
  EXPECT_EQ(before, 0u);
  EXPECT_GE(after, kRandomBatchBytes);
  EXPECT_EQ(again, after);
}

#if defined(__linux__)

volatile std::sig_atomic_t timer_signals = 0;
void count_timer_signal(int) { timer_signals = timer_signals + 1; }

// Signals landing mid-call make getrandom(2) fail with EINTR or return short;
// neither may leave part of the buffer unwritten. The size is also past what
// kernels before 5.18 hand out in one call (32 MiB - 1).
TEST(FillRandomBytes, FillInterruptedBySignalsIsStillComplete) {
  struct sigaction action {};
  action.sa_handler = count_timer_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: interrupted calls must surface
  struct sigaction previous {};
  ASSERT_EQ(sigaction(SIGALRM, &action, &previous), 0);
  itimerval every_100us{{0, 100}, {0, 100}};
  ASSERT_EQ(setitimer(ITIMER_REAL, &every_100us, nullptr), 0);

  std::vector<unsigned char> buffer(36u << 20);
  fill_random_bytes(buffer);

  itimerval off{};
  setitimer(ITIMER_REAL, &off, nullptr);
  sigaction(SIGALRM, &previous, nullptr);
  EXPECT_GT(timer_signals, 0);
  EXPECT_TRUE(every_256_byte_block_has_a_nonzero_byte(buffer));
}

// Makes every getrandom(2) in this process fail with error_number, as on a
// kernel without the call (ENOSYS) or under a sandbox that forbids it.
bool make_getrandom_fail_with(int error_number) {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_getrandom, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error_number) & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

bool seccomp_filters_work_here() {
  const pid_t child = fork();
  if (child == 0) std::_Exit(make_getrandom_fail_with(ENOSYS) ? 0 : 1);
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(FillRandomBytesDeathTest, KernelWithoutGetrandomFallsBackToDevUrandom) {
  if (!seccomp_filters_work_here()) GTEST_SKIP() << "seccomp filters unavailable";
  EXPECT_EXIT(
      {
        if (!make_getrandom_fail_with(ENOSYS)) std::_Exit(2);
        std::vector<unsigned char> buffer(1u << 20);
        fill_random_bytes(buffer);
        std::_Exit(every_256_byte_block_has_a_nonzero_byte(buffer) ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(FillRandomBytesDeathTest, OtherGetrandomFailureAbortsWithDiagnostic) {
  if (!seccomp_filters_work_here()) GTEST_SKIP() << "seccomp filters unavailable";
  EXPECT_DEATH(
      {
        if (!make_getrandom_fail_with(EPERM)) std::_Exit(2);
        std::vector<unsigned char> buffer(64);
        fill_random_bytes(buffer);
      },
      "textveil: secure random source failed: getrandom");
}

// A child of fork() holds a copy of the parent's batch: were it to hand
// out what is left there, the child's next bytes would be the parent's.
TEST(DrawRandomBytes, AForkedChildNeverHandsOutItsParentsBatch) {
  unsigned char first[16];
  draw_random_bytes(first);  // the batch now holds bytes not handed out
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    unsigned char drawn[64];
    draw_random_bytes(drawn);
    const bool sent = write(pipe_ends[1], drawn, sizeof drawn) == static_cast<ssize_t>(sizeof drawn);
    std::_Exit(sent ? 0 : 1);
  }
  close(pipe_ends[1]);
  unsigned char in_child[64];
  std::size_t got = 0;
  while (got < sizeof in_child) {
    const ssize_t n = read(pipe_ends[0], in_child + got, sizeof in_child - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(pipe_ends[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(got, sizeof in_child);
  unsigned char in_parent[64];
  draw_random_bytes(in_parent);
  EXPECT_NE(std::memcmp(in_child, in_parent, sizeof in_parent), 0);
}

#endif

}  // namespace
}  // namespace textveil::random
