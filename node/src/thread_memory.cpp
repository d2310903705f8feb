/*
 * Works out how far a thread's retained bytes moved since the last look, and tells V8 the
 * difference.
 */
#include "thread_memory.hpp"

#include <cstdint>

#include "textveil/retained_memory.hpp"

namespace textveil::binding {

std::ptrdiff_t take_thread_memory_change() noexcept {
  thread_local std::size_t counted = 0;
  const std::size_t now = thread_retained_bytes();
  // Signed, because memory can shrink: 500 bytes, then 300, gives -200. A thread's first call
  // counts from 0.
  const auto change = static_cast<std::ptrdiff_t>(now) - static_cast<std::ptrdiff_t>(counted);
  counted = now;
  return change;
}

void report_memory_change(napi_env env, std::ptrdiff_t change) noexcept {
  if (change == 0) return;
  std::int64_t total = 0;
  napi_adjust_external_memory(env, change, &total);
}

}  // namespace textveil::binding
