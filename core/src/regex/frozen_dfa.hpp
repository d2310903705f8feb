// A complete DFA laid out for the search loop: a state handle is its row's
// offset in the table (id x stride) with the target's flags in the three
// low bits, so one load per character gives the next row and one test says
// whether anything needs doing: a match ended, the scan is over, or the
// state is idle (a start state, from which a prefilter may skip ahead).
#pragma once

#include <cstdint>
#include <vector>

#include "regex/dfa.hpp"

namespace textveil::regex {

class FrozenDfa {
 public:
  FrozenDfa() = default;
  // `dfa` must be complete. Start states carry the idle flag if asked.
  FrozenDfa(const Dfa& dfa, bool mark_idle);

  std::uint32_t start_known(bool prev_word) const noexcept { return start_[prev_word ? 1 : 0]; }
  std::uint32_t next_known(std::uint32_t s, std::uint32_t symbol) const noexcept {
    return table_[(s & ~kFlagMask) + symbol];
  }
  static bool is_match(std::uint32_t s) noexcept { return (s & kMatchFlag) != 0; }
  static bool is_dead(std::uint32_t s) noexcept { return (s & kDeadFlag) != 0; }
  static bool is_idle(std::uint32_t s) noexcept { return (s & kIdleFlag) != 0; }
  static bool is_flagged(std::uint32_t s) noexcept { return (s & kFlagMask) != 0; }
  // Which pattern matched, for a state with is_match (see Dfa::match_pattern).
  std::uint32_t match_pattern(std::uint32_t s) const noexcept { return patterns_[(s & ~kFlagMask) / stride_]; }
  std::uint32_t end_symbol(bool word_beyond) const noexcept { return classes_ + (word_beyond ? 1 : 0); }

 private:
  static constexpr std::uint32_t kMatchFlag = 1, kDeadFlag = 2, kIdleFlag = 4, kFlagMask = 7;
  std::vector<std::uint32_t> table_;
  std::vector<std::uint32_t> patterns_;  // by state id
  std::uint32_t stride_ = 8;
  std::uint32_t start_[2] = {0, 0};
  std::uint32_t classes_ = 0;
};

}  // namespace textveil::regex
