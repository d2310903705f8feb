// What the detection walk holds of one regex scan: its pending match,
// searched again only when the walk has passed its start.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "regex/regex.hpp"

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
  ScanCursor(const regex::Regex& regex, const std::vector<std::uint32_t>& ranks) : searcher_(regex), ranks_(&ranks) {}

  // The scan's leftmost match from p (ties by rank), if any.
  std::optional<Candidate> next_from(std::string_view text, std::uint64_t p) {
    if (done_) return std::nullopt;
    if (!pending_ || pending_->start < p) {
      const auto m = searcher_.find(text, static_cast<std::size_t>(p));
      if (!m) {
        done_ = true;
        return std::nullopt;
      }
      pending_ = Candidate{m->start, m->end, (*ranks_)[m->pattern]};
    }
    return pending_;
  }

 private:
  regex::Regex::Searcher searcher_;
  const std::vector<std::uint32_t>* ranks_;
  std::optional<Candidate> pending_;
  bool done_ = false;
};

}  // namespace textveil::detection
