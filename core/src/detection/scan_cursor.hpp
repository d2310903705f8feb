// What the detection walk holds of one regex scan: its pending match,
// searched again only when the walk has passed its start.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "detection/candidate_filter.hpp"
#include "regex/regex.hpp"
#include "unicode/utf8.hpp"

namespace textveil::detection {

struct Candidate {
  std::uint64_t start;
  std::uint64_t end;
  std::uint32_t rank;  // patterns first, then custom terms in order
  friend bool operator<(const Candidate& a, const Candidate& b) noexcept {
    return a.start != b.start ? a.start < b.start : a.rank < b.rank;
  }
};

// One scan's pending match during the walk.
class ScanCursor {
 public:
  // `filter` (may be null: every match counts) outlives the cursor.
  ScanCursor(const regex::Regex& regex, const std::vector<std::uint32_t>& ranks,
             const CandidateFilter* filter = nullptr)
      : searcher_(regex), ranks_(&ranks), filter_(filter) {}

  // For another text: its caches stay, its pending match goes.
  void restart() noexcept {
    pending_.reset();
    done_ = false;
  }

  // The scan's leftmost match from p (ties by rank) that the filter
  // accepts, if any.
  std::optional<Candidate> next_from(std::string_view text, std::uint64_t p) {
    if (done_) return std::nullopt;
    if (!pending_ || pending_->start < p) {
      auto from = static_cast<std::size_t>(p);
      for (;;) {
        const auto m = from <= text.size() ? searcher_.find(text, from) : std::nullopt;
        if (!m) {
          done_ = true;
          return std::nullopt;
        }
        if (filter_ == nullptr) {
          pending_ = Candidate{m->start, m->end, (*ranks_)[m->pattern]};
          break;
        }
        if (const auto end = filter_->accepted_end(text, m->start, m->end)) {
          pending_ = Candidate{m->start, *end, (*ranks_)[m->pattern]};
          break;
        }
        const bool inside = filter_->retries_inside() || m->end == m->start;
        from = inside ? m->start + one_character(text, m->start) : m->end;
      }
    }
    return pending_;
  }

 private:
  static std::size_t one_character(std::string_view text, std::size_t at) {
    return at < text.size() ? unicode::utf8_unit_length(text, at) : 1;
  }

  regex::Regex::Searcher searcher_;
  const std::vector<std::uint32_t>* ranks_;
  const CandidateFilter* filter_;
  std::optional<Candidate> pending_;
  bool done_ = false;
};

}  // namespace textveil::detection
