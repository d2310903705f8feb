// The parsed form of a pattern. Groups only group, so they leave no node.
#pragma once

#include <cstdint>
#include <vector>

#include "regex/char_set.hpp"

namespace textveil::regex {

inline constexpr int kUnbounded = -1;

struct Node;

// Whether the node matches the empty string somewhere (\b counts as empty).
bool can_match_empty(const Node& n);

struct Node {
  enum class Kind { Empty, Chars, WordBoundary, Concat, Alternate, Repeat };
  Kind kind = Kind::Empty;
  CharSet chars;               // Chars
  std::vector<Node> children;  // Concat, Alternate; Repeat has one
  int min = 0;                 // Repeat
  int max = 0;                 // Repeat; kUnbounded for no limit
};

}  // namespace textveil::regex
