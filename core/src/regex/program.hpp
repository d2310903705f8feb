// A Thompson automaton over character classes: the form both search
// directions are compiled to, and what the DFA determinizes.
#pragma once

#include <cstdint>
#include <vector>

#include "regex/char_set.hpp"

namespace textveil::regex {

enum class Op : std::uint8_t {
  Chars,         // consume one character of sets[set], go to out
  Split,         // try out first, then out1 (this order is the priority)
  WordBoundary,  // go to out if exactly one neighbour is a word character
  Match,         // the pattern whose index is `set` matched
};

struct Inst {
  Op op;
  std::uint32_t out = 0;
  std::uint32_t out1 = 0;
  std::uint32_t set = 0;
};

struct Program {
  std::vector<Inst> insts;
  std::uint32_t start = 0;
  bool has_word_boundary = false;
};

// The character sets the programs of one pattern share; indices are set ids.
struct SetTable {
  std::vector<CharSet> sets;
  std::uint32_t intern(const CharSet& s);
};

}  // namespace textveil::regex
