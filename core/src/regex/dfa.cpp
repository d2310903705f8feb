/*
 * Turns a Program into DFA states on demand. On a cache miss, compute settles the word boundaries
 * pending in the source state, steps the surviving threads over the symbol and lets intern find or
 * create the target, whose id indexes keys_, flags_ and a row of table_ alike. Reaching the state
 * budget clears the cache, and ids handed out earlier then mean nothing. Closures share mark_, so
 * generation_ must be bumped before each new pass.
 */
#include "regex/dfa.hpp"

#include <algorithm>

#include "heap_bytes.hpp"

namespace textveil::regex {

std::size_t Dfa::KeyHash::operator()(const Key& k) const noexcept {
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ k.flags ^ (std::uint64_t{k.pattern} << 8);
  for (std::uint32_t pc : k.pcs) {
    h ^= pc;
    h *= 0xFF51AFD7ED558CCDull;
    // Multiplication carries only upwards, so the high half is folded back to let it affect the
    // low bits.
    h ^= h >> 32;
  }
  return static_cast<std::size_t>(h);
}

Dfa::Dfa(const Program& prog, const Alphabet& alphabet, Prefers prefers, std::size_t max_states)
    : prog_(&prog),
      alphabet_(&alphabet),
      prefers_(prefers),
      max_states_(max_states),
      stride_(static_cast<std::uint32_t>(alphabet.class_count() + 2)),
      mark_(prog.insts.size(), 0) {}

void Dfa::reset() {
  keys_.clear();
  ids_.clear();
  table_.clear();
  flags_.clear();
  start_[0] = start_[1] = kUnknownState;
  complete_ = false;
  pcs_bytes_ = 0;
}

std::size_t Dfa::memory_bytes() const noexcept {
  return heap_bytes(keys_) + node_table_bytes(ids_) + pcs_bytes_ + heap_bytes(table_) + heap_bytes(flags_) +
         heap_bytes(mark_) + heap_bytes(stack_) + heap_bytes(resolved_);
}

// Follows Splits (and, when resolving, word boundaries that hold) from pc in
// priority order, appending each pending instruction not seen in this pass.
void Dfa::add_closure(std::uint32_t pc, std::vector<std::uint32_t>& out, bool resolve, bool prev_word, bool next_word) {
  stack_.push_back(pc);
  while (!stack_.empty()) {
    const std::uint32_t p = stack_.back();
    stack_.pop_back();
    // The first visit has the highest priority, so later arrivals are dropped; this also ends
    // cycles of Splits.
    if (mark_[p] == generation_) continue;
    mark_[p] = generation_;
    const Inst& in = prog_->insts[p];
    switch (in.op) {
      case Op::Split:
        stack_.push_back(in.out1);
        // Pushed last and so popped first: out is the preferred branch.
        stack_.push_back(in.out);
        break;
      case Op::WordBoundary:
        if (!resolve) {
          out.push_back(p);
        } else if (prev_word != next_word) {
          stack_.push_back(in.out);
        }
        break;
      case Op::Chars:
      case Op::Match: out.push_back(p); break;
    }
  }
}

std::uint32_t Dfa::intern(std::vector<std::uint32_t>& pcs, std::uint8_t flags, std::uint32_t pattern) {
  // Priority is irrelevant in longest mode, so sorting lets {7, 3} and {3, 7} share one state.
  if (prefers_ == Prefers::Longest) std::sort(pcs.begin(), pcs.end());
  // A dead state may also carry kMatched: nothing can follow, yet a match ended just before the
  // symbol.
  if (pcs.empty()) flags |= kDead;
  Key key{pcs, flags, pattern};
  auto it = ids_.find(key);
  if (it != ids_.end()) return it->second;
  const auto id = static_cast<std::uint32_t>(keys_.size());
  pcs_bytes_ += 2 * key.pcs.capacity() * sizeof(std::uint32_t);
  keys_.push_back(key);
  ids_.emplace(std::move(key), id);
  flags_.push_back(flags);
  table_.resize(table_.size() + stride_, kUnknownState);
  return id;
}

std::uint32_t Dfa::start_state(bool prev_word) {
  std::uint32_t& s = start_[prev_word ? 1 : 0];
  if (s == kUnknownState) {
    if (keys_.size() >= max_states_) reset();
    std::vector<std::uint32_t> pcs;
    ++generation_;
    add_closure(prog_->start, pcs, false, false, false);
    s = intern(pcs, prev_word ? kPrevWord : 0);
  }
  return s;
}

std::uint32_t Dfa::compute(std::uint32_t state, std::uint32_t symbol) {
  const std::vector<std::uint32_t> pcs = keys_[state].pcs;
  work_ += pcs.size() + 1;
  const bool prev_word = (keys_[state].flags & kPrevWord) != 0;
  const auto classes = static_cast<std::uint32_t>(alphabet_->class_count());
  const bool at_end = symbol >= classes;
  // With 5 classes, symbol 5 is an end with a non-word character beyond and 6 an end with a word
  // character; neither is a class to pass to is_word.
  const bool next_word = at_end ? symbol == classes + 1 : alphabet_->is_word(static_cast<ClassId>(symbol));

  resolved_.clear();
  ++generation_;
  for (std::uint32_t pc : pcs) add_closure(pc, resolved_, true, prev_word, next_word);

  std::vector<std::uint32_t> next_pcs;
  bool matched = false;
  std::uint32_t pattern = 0;
  // A fresh pass, since an instruction marked while resolving may also be a target of this step.
  ++generation_;
  for (std::uint32_t pc : resolved_) {
    const Inst& in = prog_->insts[pc];
    if (in.op == Op::Match) {
      if (prefers_ == Prefers::LeftmostFirst) {
        matched = true;
        pattern = in.set;
        // Threads ranked above the Match have already stepped into next_pcs; those below it are
        // cut.
        break;
      }
      matched = true;
      continue;
    }
    if (!at_end && alphabet_->set_members()[in.set][symbol]) {
      add_closure(in.out, next_pcs, false, false, false);
    }
  }

  std::uint8_t flags = (next_word ? kPrevWord : 0) | (matched ? kMatched : 0);
  if (keys_.size() >= max_states_) {
    // Over budget: start a fresh cache holding only the target; the caller
    // continues from the id returned.
    reset();
    return intern(next_pcs, flags, pattern);
  }
  const std::uint32_t target = intern(next_pcs, flags, pattern);
  // Recorded only when no reset happened, because a reset drops the row of `state`.
  table_[static_cast<std::size_t>(state) * stride_ + symbol] = target;
  return target;
}

bool Dfa::build_complete(std::size_t max_work) {
  start_state(false);
  start_state(true);
  work_ = 0;
  // The size is read again each round: compute appends new states, and the loop reaches their rows
  // later.
  for (std::uint32_t s = 0; s < keys_.size(); ++s) {
    for (std::uint32_t sym = 0; sym < stride_; ++sym) {
      if (table_[static_cast<std::size_t>(s) * stride_ + sym] != kUnknownState) continue;
      // Checked before compute, whose own reset would renumber the states under this loop.
      if (keys_.size() >= max_states_ || work_ > max_work) {
        reset();
        return false;
      }
      compute(s, sym);
    }
  }
  complete_ = true;
  return true;
}

}  // namespace textveil::regex
