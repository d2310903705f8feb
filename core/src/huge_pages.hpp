// Large fresh buffers asked to be backed by huge pages, where the system
// offers them on request (Linux's transparent huge pages): otherwise a
// buffer of tens of MiB costs a page fault per 4 KiB as it is first
// written, more than the writing itself. Only a hint: where it is not
// taken, nothing changes.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace textveil {

inline void advise_huge_pages(const void* data, std::size_t bytes) noexcept {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  // Smaller buffers come from memory the allocator reuses anyway.
  if (bytes < 2 * kHugePage) return;
  const auto at = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t begin = (at + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = (at + bytes) & ~(kHugePage - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

// reserve(count), the new room advised as above before it is written.
template <class Container>
void reserve_large(Container& c, std::size_t count) {
  c.reserve(count);
  advise_huge_pages(c.data(), c.capacity() * sizeof(*c.data()));
}

}  // namespace textveil
