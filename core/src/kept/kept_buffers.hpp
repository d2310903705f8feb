// What an Anonymizer keeps between calls: the room of large buffers that
// earlier calls are done with, so a call on a large text writes into
// memory that is already mapped instead of paying a page fault per 4 KiB
// of fresh memory (more than the writing itself, on some machines). Only
// buffers of kSmallest bytes or more are kept (the allocator reuses
// smaller ones itself), at most kMostBytes in all, so calls on small texts
// never see it. What is kept is emptied first: no call can reach anything
// an earlier call wrote. Shared by the calls of every thread, under a
// mutex held only to take or give.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "literal/growing_literal_index.hpp"

namespace textveil {

class KeptBuffers {
 public:
  static constexpr std::size_t kSmallest = std::size_t{1} << 20;
  static constexpr std::size_t kMostBytes = std::size_t{256} << 20;
  // A buffer is taken for a call needing at least a quarter of it.
  static constexpr std::size_t kMostWaste = 4;
  static constexpr std::size_t kMostStrings = 4;

  // An empty string with room for `bytes`: a kept one that fits, else a
  // new one.
  std::string take_string(std::size_t bytes);
  void give(std::string&& text);

  // An empty index with room for about `values` values, if one is kept,
  // else null.
  std::unique_ptr<literal::GrowingLiteralIndex> take_index(std::size_t values);
  void give(std::unique_ptr<literal::GrowingLiteralIndex> index);

  std::size_t bytes() const;

 private:
  // Within the bound, the newest first: drops the oldest until it holds.
  void trim();

  mutable std::mutex mutex_;
  std::vector<std::string> strings_;  // oldest first
  std::unique_ptr<literal::GrowingLiteralIndex> index_;
  std::size_t bytes_ = 0;
};

}  // namespace textveil
