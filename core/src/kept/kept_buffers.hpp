// What an Anonymizer keeps between calls: the room of the large texts that
// its callers are done with (handed back with Anonymizer::recycle), so a
// call on a large text writes its result into memory that is already
// mapped instead of paying a page fault per 4 KiB of fresh memory (more
// than the writing itself, on some machines). Only texts of kSmallest
// bytes or more are kept (the allocator reuses smaller ones itself), at
// most kMostStrings and kMostBytes in all (the bounds are in
// textveil/retained_memory.hpp), so calls on small texts never see it. A
// text is emptied before it is kept: no call can reach anything an earlier
// call wrote. Scratch tables are not kept: held between calls, they would
// add to the peak of every later call while JavaScript builds its result.
// Shared by the calls of every thread, under a mutex held only to take or
// give.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "textveil/retained_memory.hpp"

namespace textveil {

class KeptBuffers {
 public:
  static constexpr std::size_t kSmallest = kKeptTextSmallestBytes;
  static constexpr std::size_t kMostBytes = kKeptTextsMostBytes;
  static constexpr std::size_t kMostWaste = kKeptTextMostWaste;
  static constexpr std::size_t kMostStrings = kKeptTextsMost;

  // An empty string with room for `bytes`: a kept one that fits, else a
  // new one.
  std::string take_string(std::size_t bytes);
  void give(std::string&& text);

  std::size_t bytes() const;

 private:
  // Within the bound, the newest first: drops the oldest until it holds.
  void trim();

  mutable std::mutex mutex_;
  std::vector<std::string> strings_;  // oldest first
  std::size_t bytes_ = 0;
};

}  // namespace textveil
