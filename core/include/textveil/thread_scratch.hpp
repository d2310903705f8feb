// Working buffers a call borrows from its thread and gives back empty, so
// that the next call on the thread reuses their capacity instead of
// allocating it again. A call made while the thread's buffers are lent (a
// callback inside another call calling the engine) gets fresh ones.
#pragma once

#include <cstddef>
#include <memory>

#include "textveil/retained_memory.hpp"

namespace textveil {

// What the thread keeps changed by `change` bytes (thread_retained_bytes).
void note_thread_retained(std::ptrdiff_t change) noexcept;

// T is default-constructible, with clear() (empties it, keeping its
// capacity) and memory_bytes() (what that capacity comes to), both
// noexcept. Kept past a call only while memory_bytes() is at most
// kThreadScratchCapBytes.
template <class T>
class ThreadScratch {
 public:
  ThreadScratch() : slot_(own_slot()) {
    if (slot_.lent) {
      fresh_ = std::make_unique<T>();
      value_ = fresh_.get();
      return;
    }
    if (!slot_.value) slot_.value = std::make_unique<T>();
    slot_.lent = true;
    value_ = slot_.value.get();
  }
  ThreadScratch(const ThreadScratch&) = delete;
  ThreadScratch& operator=(const ThreadScratch&) = delete;

  ~ThreadScratch() {
    if (fresh_) return;
    value_->clear();
    std::size_t kept = value_->memory_bytes();
    if (kept > kThreadScratchCapBytes) {
      slot_.value.reset();
      kept = 0;
    }
    note_thread_retained(static_cast<std::ptrdiff_t>(kept) - static_cast<std::ptrdiff_t>(slot_.counted));
    slot_.counted = kept;
    slot_.lent = false;
  }

  T& operator*() const noexcept { return *value_; }
  T* operator->() const noexcept { return value_; }

 private:
  // Freed with the thread, uncounted: the thread's total goes with it.
  struct Slot {
    std::unique_ptr<T> value;
    std::size_t counted = 0;
    bool lent = false;
  };
  static Slot& own_slot() noexcept {
    thread_local Slot slot;
    return slot;
  }

  Slot& slot_;
  std::unique_ptr<T> fresh_;
  T* value_ = nullptr;
};

}  // namespace textveil
