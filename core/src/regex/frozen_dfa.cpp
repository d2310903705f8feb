/*
 * Copies a complete Dfa into one padded table whose cells are already the handles that next_known
 * returns, so the flags are worked out once here and not during a scan.
 */
#include "regex/frozen_dfa.hpp"

namespace textveil::regex {

FrozenDfa::FrozenDfa(const Dfa& dfa, bool mark_idle) : classes_(dfa.end_symbol(false)) {
  // Rows padded to a multiple of eight keep the low three bits free for flags.
  const std::uint32_t stride = (dfa.stride() + 7u) & ~7u;
  stride_ = stride;
  const auto states = static_cast<std::uint32_t>(dfa.state_count());
  patterns_.resize(states);
  for (std::uint32_t s = 0; s < states; ++s) patterns_[s] = dfa.match_pattern(s);
  const std::uint32_t starts[2] = {dfa.start_known(false), dfa.start_known(true)};
  auto handle = [&](std::uint32_t id) {
    const bool idle = mark_idle && (id == starts[0] || id == starts[1]);
    // With a stride of 8, state 3, matched and dead, becomes 24 | 1 | 2 = 27; masking the flags
    // gives back row offset 24.
    return id * stride | (dfa.is_match(id) ? kMatchFlag : 0) | (dfa.is_dead(id) ? kDeadFlag : 0) |
           (idle ? kIdleFlag : 0);
  };
  table_.assign(static_cast<std::size_t>(states) * stride, 0);
  for (std::uint32_t s = 0; s < states; ++s) {
    for (std::uint32_t sym = 0; sym < dfa.stride(); ++sym) {
      table_[static_cast<std::size_t>(s) * stride + sym] = handle(dfa.next_known(s, sym));
    }
  }
  start_[0] = handle(dfa.start_known(false));
  start_[1] = handle(dfa.start_known(true));
}

}  // namespace textveil::regex
