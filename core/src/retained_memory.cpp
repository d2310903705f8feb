// The calling thread's count of what it keeps between calls.
#include "textveil/retained_memory.hpp"

#include "textveil/thread_scratch.hpp"

namespace textveil {

namespace {
thread_local std::size_t retained_bytes = 0;
}  // namespace

void note_thread_retained(std::ptrdiff_t change) noexcept {
  retained_bytes = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(retained_bytes) + change);
}

std::size_t thread_retained_bytes() noexcept { return retained_bytes; }

}  // namespace textveil
