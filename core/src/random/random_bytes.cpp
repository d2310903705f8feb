#include "random/random_bytes.hpp"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>
#elif defined(__APPLE__) || defined(__FreeBSD__) || defined(__OpenBSD__) || defined(__NetBSD__) || \
    defined(__DragonFly__)
#include <stdlib.h>
#elif defined(_WIN32)
#include <windows.h>
#include <bcrypt.h>
#if defined(_MSC_VER)
#pragma comment(lib, "bcrypt")
#endif
#else
#error "no known cryptographically secure OS random source for this platform"
#endif

namespace textveil::random {
namespace {

[[noreturn, maybe_unused]] void abort_random_source_failed(const char* what, const char* reason) noexcept {
  std::fprintf(stderr, "textveil: secure random source failed: %s: %s\n", what, reason);
  std::abort();
}

#if defined(__linux__)

// Only for kernels older than getrandom(2) (3.17).
void fill_from_dev_urandom(unsigned char* out, std::size_t size) noexcept {
  int fd;
  do {
    fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) abort_random_source_failed("open /dev/urandom", std::strerror(errno));
  while (size > 0) {
    const ssize_t got = ::read(fd, out, size);
    if (got < 0) {
      if (errno == EINTR) continue;
      abort_random_source_failed("read /dev/urandom", std::strerror(errno));
    }
    if (got == 0) abort_random_source_failed("read /dev/urandom", "end of file");
    out += got;
    size -= static_cast<std::size_t>(got);
  }
  ::close(fd);
}

#endif

}  // namespace

#if defined(__linux__)

// The raw syscall rather than the libc wrapper: it builds against any libc,
// and ENOSYS then means exactly that the kernel lacks the call.
void fill_random_bytes(std::span<unsigned char> out) noexcept {
  unsigned char* next = out.data();
  std::size_t left = out.size();
  while (left > 0) {
    // Large requests come back short (a signal, or the kernel's per-call cap).
    const long got = ::syscall(SYS_getrandom, next, left, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      if (errno == ENOSYS) return fill_from_dev_urandom(next, left);
      abort_random_source_failed("getrandom", std::strerror(errno));
    }
    next += got;
    left -= static_cast<std::size_t>(got);
  }
}

#elif defined(_WIN32)

void fill_random_bytes(std::span<unsigned char> out) noexcept {
  unsigned char* next = out.data();
  std::size_t left = out.size();
  while (left > 0) {
    // The length parameter is a ULONG, narrower than size_t on 64-bit Windows.
    const ULONG chunk = left > 0x40000000u ? 0x40000000u : static_cast<ULONG>(left);
    const NTSTATUS status = ::BCryptGenRandom(nullptr, next, chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (!BCRYPT_SUCCESS(status)) abort_random_source_failed("BCryptGenRandom", "failure status");
    next += chunk;
    left -= chunk;
  }
}

#else

// arc4random_buf draws from the kernel generator and cannot fail.
void fill_random_bytes(std::span<unsigned char> out) noexcept { ::arc4random_buf(out.data(), out.size()); }

#endif

}  // namespace textveil::random
