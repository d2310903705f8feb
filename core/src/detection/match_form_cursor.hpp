// FirstMatchCursor's walk for terms written in a MatchForm: a block of the
// text's units is written out, with as much after it as the longest term
// can reach, and searched; each match is mapped back to the span of the
// text it was written from. Memory holds one block's form, its offsets and
// its matches, however long the text; a block spans at least the longest
// written term, so no unit is written more than twice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "detection/match_form.hpp"
#include "literal/first_match_cursor.hpp"
#include "literal/literal_searcher.hpp"

namespace textveil::detection {

class MatchFormCursor {
 public:
  // `searcher` (FirstAtEachStart over terms written by `form`), `form` and
  // `text` must outlive the cursor. Blocks span max(block_starts, longest
  // term) written bytes; smaller ones are for tests.
  MatchFormCursor(literal::LiteralSearcher& searcher, const MatchForm& form, std::string_view text,
                  std::size_t block_starts = literal::FirstMatchCursor::kBlockStarts);

  // The first match, in text offsets, that starts at p or after (at each
  // start the first-listed term there), or nothing when none is left. p
  // must not be smaller than at the call before.
  std::optional<literal::LiteralMatch> next_from(std::size_t p);

  // The text's bytes written so far, look-ahead included.
  std::size_t bytes_written() const noexcept { return written_; }

 private:
  void write_block(std::size_t from);
  std::size_t write_unit(std::size_t pos, bool& joins);

  literal::LiteralSearcher* searcher_;
  const MatchForm* form_;
  std::string_view text_;
  std::size_t block_;
  std::size_t from_ = 0;  // the block's units: text[from_, to_)
  std::size_t to_ = 0;
  std::string written_form_;           // the block's units, then the look-ahead
  std::vector<std::uint64_t> offset_;  // per written byte, and its end: the text offset of its unit
  std::size_t starts_ = 0;             // written bytes of the block's units
  std::vector<literal::RangeMatch> matches_;
  std::size_t next_ = 0;  // matches_ before it start before the last p
  std::size_t written_ = 0;
};

}  // namespace textveil::detection
