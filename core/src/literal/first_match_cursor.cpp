#include "literal/first_match_cursor.hpp"

#include <algorithm>

namespace textveil::literal {

FirstMatchCursor::FirstMatchCursor(LiteralSearcher& searcher, std::string_view text, std::size_t block_starts)
    : searcher_(&searcher), text_(text), block_(std::max({block_starts, searcher.longest_needle(), std::size_t{1}})) {}

std::optional<LiteralMatch> FirstMatchCursor::next_from(std::size_t p) {
  // Below the block there is nothing from the last p on: the cursor went
  // past it looking for that call's match.
  p = std::max(p, from_);
  for (;;) {
    if (p < to_) {
      const std::size_t offset = p - from_;
      while (next_ < matches_.size() && matches_[next_].offset < offset) ++next_;
      if (next_ < matches_.size()) {
        const RangeMatch m = matches_[next_];
        const std::size_t start = from_ + m.offset;
        return LiteralMatch{m.id, start, start + searcher_->needle(m.id).size()};
      }
      p = to_;
    }
    if (p >= text_.size()) return std::nullopt;
    // A new block starts where it is asked for: the blocks between were
    // jumped over.
    search_block(p);
  }
}

void FirstMatchCursor::search_block(std::size_t from) {
  from_ = from;
  to_ = from + std::min(block_, text_.size() - from);
  searcher_->first_at_each_start(text_, from_, to_, matches_);
  next_ = 0;
  searched_ += to_ - from_;
}

}  // namespace textveil::literal
