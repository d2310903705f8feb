// Strings that never move once added, in large chunks: a session keeps
// every value and placeholder it has seen this way, without an allocation
// (and a free when it ends) for each.
#pragma once

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

namespace textveil {

class StringArena {
 public:
  // The parts, joined, as a view that lives as long as the arena.
  std::string_view add(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (const std::string_view part : parts) size += part.size();
    char* at = room_for(size);
    char* out = at;
    for (const std::string_view part : parts) {
      if (!part.empty()) std::memcpy(out, part.data(), part.size());
      out += part.size();
    }
    return {at, size};
  }
  std::string_view add(std::string_view s) { return add({s}); }

  // The chunks and strings of their own allocated so far.
  std::size_t memory_bytes() const noexcept { return allocated_ + chunks_.capacity() * sizeof(chunks_[0]); }

 private:
  static constexpr std::size_t kChunk = std::size_t{64} << 10;

  char* room_for(std::size_t size) {
    if (size > left_) {
      // A string of its own past a quarter chunk, so little is left unused.
      if (size > kChunk / 4) {
        char* own = chunks_.emplace_back(std::make_unique_for_overwrite<char[]>(size)).get();
        allocated_ += size;
        return own;
      }
      chunks_.push_back(std::make_unique_for_overwrite<char[]>(kChunk));
      allocated_ += kChunk;
      next_ = chunks_.back().get();
      left_ = kChunk;
    }
    char* at = next_;
    next_ += size;
    left_ -= size;
    return at;
  }

  std::vector<std::unique_ptr<char[]>> chunks_;
  char* next_ = nullptr;
  std::size_t left_ = 0;
  std::size_t allocated_ = 0;
};

}  // namespace textveil
