/*
 * Finds terms block by block, moving forward through the text. next_from serves matches from the
 * current block while p lies in it, and calls write_block once they run out. write_block refills
 * the written form, the offsets and the matches together, since a match is mapped back to the text
 * by indexing offset_.
 */
#include "detection/match_form_cursor.hpp"

#include <algorithm>

#include "unicode/utf8.hpp"

namespace textveil::detection {

namespace {

bool is_continuation(char c) noexcept { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first unit start at or after pos: a p inside a character moves past
// it. A unit is a well-formed sequence or one invalid byte.
std::size_t unit_start_from(std::string_view text, std::size_t pos) {
  if (pos >= text.size() || !is_continuation(text[pos])) return pos;
  // A UTF-8 sequence has at most four bytes, so the lead byte is at most three back.
  const std::size_t limit = pos >= 3 ? pos - 3 : 0;
  for (std::size_t lead = pos; lead-- > limit;) {
    if (is_continuation(text[lead])) continue;
    const std::size_t end = lead + unicode::utf8_unit_length(text, lead);
    return end > pos ? end : pos;
  }
  return pos;
}

}  // namespace

MatchFormCursor::MatchFormCursor(literal::LiteralSearcher& searcher, const MatchForm& form, std::string_view text,
                                 std::size_t block_starts)
    : searcher_(&searcher),
      form_(&form),
      text_(text),
      block_(std::max({block_starts, searcher.longest_needle(), std::size_t{1}})) {}

std::optional<literal::LiteralMatch> MatchFormCursor::next_from(std::size_t p) {
  for (;;) {
    if (p < to_) {
      while (next_ < matches_.size() && offset_[matches_[next_].offset] < p) ++next_;
      if (next_ < matches_.size()) {
        const literal::RangeMatch m = matches_[next_];
        const std::size_t end = m.offset + searcher_->needle(m.id).size();
        return literal::LiteralMatch{m.id, static_cast<std::size_t>(offset_[m.offset]),
                                     static_cast<std::size_t>(offset_[end])};
      }
      p = to_;
    }
    if (p >= text_.size()) return std::nullopt;
    write_block(unit_start_from(text_, p));
  }
}

std::size_t MatchFormCursor::write_unit(std::size_t pos, bool& joins) {
  const std::size_t length = form_->append_unit(written_form_, text_, pos, joins);
  // Gives each byte just written, a marker included, the offset of its unit. In "a b" with
  // whole_words the term b matches at written byte 4 and ends at 7; offset_[4] is 2 and offset_[7]
  // is 3, so the span is [2, 3).
  offset_.resize(written_form_.size(), pos);
  written_ += length;
  return pos + length;
}

void MatchFormCursor::write_block(std::size_t from) {
  written_form_.clear();
  offset_.clear();
  // Taken from the text before the block, so that a block starting inside a word gets no false
  // boundary.
  bool joins = form_->joins_before(text_, from);
  std::size_t pos = from;
  while (pos < text_.size() && written_form_.size() < block_) pos = write_unit(pos, joins);
  from_ = from;
  to_ = pos;
  // The look-ahead begins here: a match starting in it is left to the next block, which writes
  // those units again.
  starts_ = written_form_.size();
  // A match starting in the block reads at most the longest term less one
  // byte past it.
  const std::size_t reach = starts_ + searcher_->longest_needle() - 1;
  while (pos < text_.size() && written_form_.size() < reach) pos = write_unit(pos, joins);
  if (pos == text_.size()) {
    form_->append_end(written_form_, joins);
    offset_.resize(written_form_.size(), pos);
  }
  // A match can run to the last written byte; its end then indexes this entry.
  offset_.push_back(pos);
  searcher_->first_at_each_start(written_form_, 0, starts_, matches_);
  next_ = 0;
}

}  // namespace textveil::detection
