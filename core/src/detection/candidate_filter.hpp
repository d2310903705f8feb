// Which matches of a scan are entities: a recognizer's validator, a custom
// pattern's check and context words. Whether a match at a start counts
// depends on the text and that start alone, so the walk's rule (a pending
// match stays valid while it starts at or after p) still holds.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace textveil::detection {

class CandidateFilter {
 public:
  virtual ~CandidateFilter() = default;
  // Where the entity that the match [start, end) of `text` holds ends:
  // `end`, or before it where only a prefix is a value (a phone number
  // followed by another group of digits); nullopt if it holds none.
  virtual std::optional<std::size_t> accepted_end(std::string_view text, std::size_t start, std::size_t end) const = 0;
  // Where the scan looks after a refused match: one character after its
  // start, which finds a valid value inside a longer candidate and stays
  // linear only while candidates are bounded; or its end.
  virtual bool retries_inside() const noexcept = 0;
};

}  // namespace textveil::detection
