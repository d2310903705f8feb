// How much longer replacing pieces of a text can make it: what masking
// (values by placeholders) and restoring (keys by values) use to tell,
// before building an output, that it cannot pass a size limit.
#pragma once

#include <algorithm>
#include <cstddef>

namespace textveil {

class ReplacementGrowth {
 public:
  // A piece of `piece_bytes` that may be replaced by `replacement_bytes`.
  void add(std::size_t piece_bytes, std::size_t replacement_bytes) noexcept {
    any_ = true;
    shortest_piece_ = std::min(shortest_piece_, piece_bytes);
    if (replacement_bytes > piece_bytes) most_growth_ = std::max(most_growth_, replacement_bytes - piece_bytes);
  }

  // What no text of `text_bytes` can reach by such replacements; an empty
  // piece stands before every byte and at the end. Saturates.
  std::size_t bound(std::size_t text_bytes) const noexcept {
    if (!any_ || most_growth_ == 0) return text_bytes;
    const std::size_t occurrences = shortest_piece_ == 0 ? text_bytes + 1 : text_bytes / shortest_piece_;
    if (occurrences > (static_cast<std::size_t>(-1) - text_bytes) / most_growth_) return static_cast<std::size_t>(-1);
    return text_bytes + occurrences * most_growth_;
  }

 private:
  bool any_ = false;
  std::size_t shortest_piece_ = static_cast<std::size_t>(-1);
  std::size_t most_growth_ = 0;
};

}  // namespace textveil
