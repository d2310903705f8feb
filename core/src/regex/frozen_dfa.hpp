// A complete DFA laid out for the search loop: a state handle is its row's
// offset in the table (id x stride) with the target's flags in the two low
// bits, so one load per character gives the next row and tells whether a
// match ended or the scan is over.
#pragma once

#include <cstdint>
#include <vector>

#include "regex/dfa.hpp"

namespace textveil::regex {

class FrozenDfa {
 public:
  FrozenDfa() = default;
  // `dfa` must be complete.
  explicit FrozenDfa(const Dfa& dfa);

  std::uint32_t start_known(bool prev_word) const noexcept { return start_[prev_word ? 1 : 0]; }
  std::uint32_t next_known(std::uint32_t s, std::uint32_t symbol) const noexcept {
    return table_[(s & ~kFlagMask) + symbol];
  }
  static bool is_match(std::uint32_t s) noexcept { return (s & kMatchFlag) != 0; }
  static bool is_dead(std::uint32_t s) noexcept { return (s & kDeadFlag) != 0; }
  std::uint32_t end_symbol(bool word_beyond) const noexcept { return classes_ + (word_beyond ? 1 : 0); }

 private:
  static constexpr std::uint32_t kMatchFlag = 1, kDeadFlag = 2, kFlagMask = 3;
  std::vector<std::uint32_t> table_;
  std::uint32_t start_[2] = {0, 0};
  std::uint32_t classes_ = 0;
};

}  // namespace textveil::regex
