#include "random/random_batch.hpp"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>

#include "random/random_bytes.hpp"
#include "textveil/retained_memory.hpp"
#include "textveil/thread_scratch.hpp"

#if !defined(_WIN32)
#include <pthread.h>
#endif

namespace textveil::random {

namespace {

// A request above this goes to the OS source: it would take most of a batch.
constexpr std::size_t kLargestFromBatch = kRandomBatchBytes / 4;

// Bumped in every child of fork(): a batch filled in another generation
// is the parent's too.
std::atomic<std::uint64_t> fork_generation{0};

void count_fork() noexcept { fork_generation.fetch_add(1, std::memory_order_relaxed); }

void watch_forks() noexcept {
#if !defined(_WIN32)
  static std::once_flag once;
  std::call_once(once, [] { pthread_atfork(nullptr, nullptr, count_fork); });
#endif
}

// Stores the compiler must keep: the batch is read again only after a
// refill, which it cannot see through.
void wipe(unsigned char* bytes, std::size_t size) noexcept {
  volatile unsigned char* p = bytes;
  for (std::size_t i = 0; i < size; ++i) p[i] = 0;
}

struct Batch {
  std::array<unsigned char, kRandomBatchBytes> bytes{};
  std::size_t left = 0;  // bytes[0, left) not handed out yet
  std::uint64_t generation = 0;

  Batch() { note_thread_retained(static_cast<std::ptrdiff_t>(sizeof(Batch))); }
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;
  ~Batch() { wipe(bytes.data(), left); }

  void refill() noexcept {
    wipe(bytes.data(), left);
    fill_random_bytes(bytes);
    left = bytes.size();
    generation = fork_generation.load(std::memory_order_relaxed);
  }

  // Hands out the last `out.size()` bytes not handed out yet.
  void take(std::span<unsigned char> out) noexcept {
    if (out.size() > left || generation != fork_generation.load(std::memory_order_relaxed)) refill();
    left -= out.size();
    std::memcpy(out.data(), bytes.data() + left, out.size());
    wipe(bytes.data() + left, out.size());
  }
};

}  // namespace

void draw_random_bytes(std::span<unsigned char> out) noexcept {
  if (out.size() > kLargestFromBatch) return fill_random_bytes(out);
  watch_forks();
  thread_local std::unique_ptr<Batch> batch;
  // Memory running out here leaves the OS source, which needs none.
  if (!batch) batch.reset(new (std::nothrow) Batch());
  if (!batch) return fill_random_bytes(out);
  batch->take(out);
}

}  // namespace textveil::random
