// A deny list's matches over one text in order of start (at each start the
// first-listed needle there, as LiteralSearcher's FirstAtEachStart gives
// them), found a block of starts at a time. Memory holds one block's
// matches, eight bytes each, however many the text has; a block no asked-for
// start falls in is never searched.
//
// A block's search reads the longest needle less one byte past its starts,
// and a block spans at least the longest needle, so no byte is read by more
// than two blocks: the walk costs one pass over the text, plus its matches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "literal/literal_searcher.hpp"

namespace textveil::literal {

class FirstMatchCursor {
 public:
  static constexpr std::size_t kBlockStarts = std::size_t{1} << 16;

  // `searcher` (built for FirstAtEachStart) and `text` must outlive the
  // cursor. Blocks span max(block_starts, longest needle) starts; smaller
  // ones are for tests.
  FirstMatchCursor(LiteralSearcher& searcher, std::string_view text, std::size_t block_starts = kBlockStarts);

  // The first match that starts at p or after, or nothing when none is
  // left. p must not be smaller than at the call before.
  std::optional<LiteralMatch> next_from(std::size_t p);

  // The starts of the blocks searched so far: at most the text's size.
  std::size_t starts_searched() const noexcept { return searched_; }

 private:
  void search_block(std::size_t from);

  LiteralSearcher* searcher_;
  std::string_view text_;
  std::size_t block_;
  std::size_t from_ = 0;  // the block's starts: [from_, to_)
  std::size_t to_ = 0;
  std::vector<RangeMatch> matches_;
  std::size_t next_ = 0;  // matches_ before it start before the last p
  std::size_t searched_ = 0;
};

}  // namespace textveil::literal
