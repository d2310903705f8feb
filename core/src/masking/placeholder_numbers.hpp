// The numbers of numbered placeholders (LABEL_1, LABEL_2, ...), per label.
// A number is never given twice, and never one whose placeholder occurs in
// a text this numbering was shown: as a substring, the label in any ASCII
// case, since a tolerant restorer takes "email_1" and "EMAIL_1" sits
// inside "EMAIL_12". Such occurrences are found in one pass over a text,
// whatever the count of values to number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace textveil::masking {

class PlaceholderNumbers {
 public:
  // Takes every number whose placeholder under one of `labels` (upper-cased)
  // occurs in `text`.
  void take_occurrences(std::string_view text, std::span<const std::string_view> labels);
  // Takes the number of `key` if it is LABEL_N (N without leading zeros).
  void take_key(std::string_view key);
  // The next number for `label` that is not taken; it is taken.
  std::uint64_t next(std::string_view label);
  // LABEL_N for the next number.
  std::string next_placeholder(std::string_view label);

  // Changes from here on are kept, until the next mark(), so that
  // roll_back() can undo them: what a call that fails leaves.
  void mark() noexcept { journal_.clear(); }
  void roll_back();

  std::size_t memory_bytes() const noexcept;

 private:
  struct Counter {
    std::uint64_t next = 1;
    std::unordered_set<std::uint64_t> taken;  // at or above next
  };
  struct LabelHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view label) const noexcept { return std::hash<std::string_view>{}(label); }
  };
  struct Change {
    enum class Kind : std::uint8_t { Created, Taken, Freed, Advanced } kind;
    Counter* counter;
    std::uint64_t number;  // taken or freed; for Advanced, the old next
  };
  Counter& counter(std::string_view upper_label);
  void take(Counter& c, std::uint64_t n) {
    if (n >= c.next && c.taken.insert(n).second) journal_.push_back({Change::Kind::Taken, &c, n});
  }
  // Nodes stay put as the table grows, so the journal can point at counters.
  std::unordered_map<std::string, Counter, LabelHash, std::equal_to<>> counters_;
  std::vector<Change> journal_;
};

}  // namespace textveil::masking
