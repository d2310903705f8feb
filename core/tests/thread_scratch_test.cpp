/*
 * Checks how scratch buffers are kept between uses on one thread: reused after release, separate
 * when nested, dropped when too large and never shared between threads. Each test fills a buffer
 * inside a scope, lets the scope end, then reads the thread's count of retained bytes or takes a
 * buffer again. The counts are absolute, so every test body needs a thread with no earlier use.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <thread>

#include "textveil/retained_memory.hpp"
#include "textveil/thread_scratch.hpp"

namespace textveil {
namespace {

// memory_bytes() reports capacity, not size, so a cleared buffer still counts for the memory it
// holds.
struct Buffer {
  std::string bytes;
  void clear() noexcept { bytes.clear(); }
  std::size_t memory_bytes() const noexcept { return bytes.capacity(); }
};

// Each case on a thread of its own, which starts with nothing kept.
template <class Body>
void on_new_thread(Body body) {
  // Joining at once keeps the body's checks inside the running test.
  std::thread(body).join();
}

TEST(ThreadScratch, AThreadGetsBackWhatItGrewEmptyAndCountsIt) {
  on_new_thread([] {
    const char* data = nullptr;
    {
      const ThreadScratch<Buffer> scratch;
      scratch->bytes.assign(1000, 'x');
      // Kept only to compare addresses: getting the same one back shows the allocation was reused.
      data = scratch->bytes.data();
    }
    EXPECT_GE(thread_retained_bytes(), 1000u);
    const ThreadScratch<Buffer> again;
    EXPECT_TRUE(again->bytes.empty());
    EXPECT_EQ(again->bytes.data(), data);
    EXPECT_GE(again->bytes.capacity(), 1000u);
  });
}

TEST(ThreadScratch, ACallInsideACallGetsBuffersOfItsOwn) {
  on_new_thread([] {
    const ThreadScratch<Buffer> outer;
    outer->bytes = "the outer call's value";
    {
      const ThreadScratch<Buffer> inner;
      EXPECT_TRUE(inner->bytes.empty());
      inner->bytes.assign(5000, 'y');
    }
    EXPECT_EQ(outer->bytes, "the outer call's value");
    EXPECT_EQ(thread_retained_bytes(), 0u);  // the inner call's buffers went with it
  });
}

TEST(ThreadScratch, BuffersGrownPastTheCapAreFreedAndUncounted) {
  on_new_thread([] {
    {
      const ThreadScratch<Buffer> scratch;
      scratch->bytes.assign(100, 'x');
    }
    const std::size_t small = thread_retained_bytes();
    EXPECT_GT(small, 0u);
    {
      const ThreadScratch<Buffer> scratch;
      // One byte over the cap is enough to have the buffer freed instead of kept.
      scratch->bytes.assign(kThreadScratchCapBytes + 1, 'x');
    }
    EXPECT_EQ(thread_retained_bytes(), 0u);
    const ThreadScratch<Buffer> again;
    EXPECT_LT(again->bytes.capacity(), kThreadScratchCapBytes);
  });
}

TEST(ThreadScratch, ThreadsKeepTheirOwn) {
  on_new_thread([] {
    {
      const ThreadScratch<Buffer> scratch;
      scratch->bytes.assign(2000, 'x');
    }
    // Starts at 1 so that a 0 can only come from the other thread.
    std::size_t elsewhere = 1;
    std::thread([&] { elsewhere = thread_retained_bytes(); }).join();
    EXPECT_EQ(elsewhere, 0u);
    EXPECT_GE(thread_retained_bytes(), 2000u);
  });
}

}  // namespace
}  // namespace textveil
