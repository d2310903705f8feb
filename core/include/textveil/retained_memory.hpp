// What the engine keeps from one call for the next: empty capacity only,
// never a value of an earlier call. Every bound on it is here.
#pragma once

#include <cstddef>

namespace textveil {

// Per thread: OS random bytes drawn ahead, so one system call serves many
// placeholders. Each byte is handed out once and zeroed as it goes.
inline constexpr std::size_t kRandomBatchBytes = 4096;

// Per thread and per kind of working buffers (the masking walk's, the
// binding's for a call's input and packed result): what a call grew them
// to is kept for the next call up to this; past it they are freed as the
// call ends. A chat message or a page of text stays under it.
inline constexpr std::size_t kThreadScratchCapBytes = std::size_t{64} << 10;

// Per compiled pattern whose DFAs are built lazily: the caches searches
// built, taken by a search and given back after it. At most this many are
// kept (one per thread that searched at once)...
inline constexpr std::size_t kPooledScanCachesPerPattern = 8;
// ...and none larger than this; a larger one is freed when its search ends.
inline constexpr std::size_t kPooledScanCacheCapBytes = std::size_t{1} << 20;

// Per Anonymizer: the room of large texts its callers are done with
// (src/kept/kept_buffers.hpp), so a large call writes into memory already
// mapped. Only texts of at least this many bytes are kept...
inline constexpr std::size_t kKeptTextSmallestBytes = std::size_t{1} << 20;
// ...at most this many, and this many bytes, in all...
inline constexpr std::size_t kKeptTextsMost = 4;
inline constexpr std::size_t kKeptTextsMostBytes = std::size_t{256} << 20;
// ...and one is lent only to a call needing at least this fraction of it.
inline constexpr std::size_t kKeptTextMostWaste = 4;

// The working buffers and random bytes the calling thread keeps now: what
// the binding tells the JavaScript engine a thread holds.
std::size_t thread_retained_bytes() noexcept;

}  // namespace textveil
