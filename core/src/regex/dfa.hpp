// Lazy DFA over input classes, built by subset construction from a Program.
//
// A state is an ordered list of pending instructions (Chars, Match and
// WordBoundary, reached through Splits) plus one bit: whether the character
// just consumed was a word character. A word boundary is resolved when the
// next input class is known, since its word bit decides the assertion; so
// \b costs nothing in the search loop. Two extra input symbols stand for
// "no more input here", with a non-word or a word character beyond.
//
// Matches are reported one step late: the state reached on a symbol says
// whether a match ended just before that symbol. In leftmost-first mode a
// Match cuts every lower-priority thread, which, with the skip loop ranked
// last, makes a forward scan stop at the end of the leftmost-first match. In
// longest mode nothing is cut; the reverse scan uses it to find the smallest
// start for a known end. A program of several patterns has a Match per
// pattern; a leftmost-first state remembers which one matched (the
// first in priority order), so the scan can tell.
//
// Each state is computed at most once per cache; a cache that grows past its
// budget is cleared and rebuilt as the scan goes, so a search costs
// O(program size x text length) at worst.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "regex/alphabet.hpp"
#include "regex/program.hpp"

namespace textveil::regex {

inline constexpr std::uint32_t kUnknownState = 0xFFFFFFFFu;

class Dfa {
 public:
  // Among matches from one start: the first in priority order, where a
  // backtracker would stop, or the longest (the reverse scans, which find
  // where a match starts).
  enum class Prefers { LeftmostFirst, Longest };

  Dfa(const Program& prog, const Alphabet& alphabet, Prefers prefers, std::size_t max_states);

  std::uint32_t stride() const noexcept { return stride_; }
  std::uint32_t end_symbol(bool word_beyond) const noexcept {
    return static_cast<std::uint32_t>(alphabet_->class_count()) + (word_beyond ? 1 : 0);
  }

  std::uint32_t start_state(bool prev_word);
  // Whether s is a start state built so far: nothing is pending in it.
  bool is_start(std::uint32_t s) const noexcept { return s == start_[0] || s == start_[1]; }
  // The start state of a complete DFA.
  std::uint32_t start_known(bool prev_word) const noexcept { return start_[prev_word ? 1 : 0]; }

  // The transition, computed on a miss.
  std::uint32_t next(std::uint32_t state, std::uint32_t symbol) {
    const std::uint32_t t = table_[static_cast<std::size_t>(state) * stride_ + symbol];
    return t != kUnknownState ? t : compute(state, symbol);
  }
  // The transition of a complete DFA.
  std::uint32_t next_known(std::uint32_t state, std::uint32_t symbol) const noexcept {
    return table_[static_cast<std::size_t>(state) * stride_ + symbol];
  }

  bool is_match(std::uint32_t s) const noexcept { return (flags_[s] & kMatched) != 0; }
  // Leftmost-first: the pattern whose match ended before the symbol that
  // led to s (when is_match(s)).
  std::uint32_t match_pattern(std::uint32_t s) const noexcept { return keys_[s].pattern; }
  bool is_dead(std::uint32_t s) const noexcept { return (flags_[s] & kDead) != 0; }

  // Computes every reachable state and transition; false (and the DFA
  // stays lazy) if that needs more states than the budget, or more work:
  // states of a long program can each hold hundreds of threads.
  bool build_complete(std::size_t max_work);
  bool complete() const noexcept { return complete_; }
  std::size_t state_count() const noexcept { return keys_.size(); }
  // An estimate of the heap memory the cache holds, in O(1).
  std::size_t memory_bytes() const noexcept;

 private:
  static constexpr std::uint8_t kPrevWord = 1, kMatched = 2, kDead = 4;

  struct Key {
    std::vector<std::uint32_t> pcs;
    std::uint8_t flags;
    std::uint32_t pattern = 0;  // which Match, when kMatched
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const noexcept;
  };

  std::uint32_t compute(std::uint32_t state, std::uint32_t symbol);
  std::uint32_t intern(std::vector<std::uint32_t>& pcs, std::uint8_t flags, std::uint32_t pattern = 0);
  void add_closure(std::uint32_t pc, std::vector<std::uint32_t>& out, bool resolve, bool prev_word, bool next_word);
  void reset();

  const Program* prog_;
  const Alphabet* alphabet_;
  Prefers prefers_;
  std::size_t max_states_;
  std::uint32_t stride_;
  bool complete_ = false;

  std::vector<Key> keys_;
  std::unordered_map<Key, std::uint32_t, KeyHash> ids_;
  std::vector<std::uint32_t> table_;
  std::vector<std::uint8_t> flags_;
  std::uint32_t start_[2] = {kUnknownState, kUnknownState};
  std::size_t pcs_bytes_ = 0;  // the states' instruction lists, in keys_ and ids_ both

  // Scratch for closures: a generation-stamped visited mark per instruction.
  std::vector<std::uint32_t> mark_;
  std::uint32_t generation_ = 0;
  std::size_t work_ = 0;  // threads visited by compute, for build_complete
  std::vector<std::uint32_t> stack_;
  std::vector<std::uint32_t> resolved_;
};

}  // namespace textveil::regex
