/*
 * Decides by recursion over the tree whether a node can succeed without consuming a character.
 */
#include "regex/ast.hpp"

#include <algorithm>

namespace textveil::regex {

bool can_match_empty(const Node& n) {
  switch (n.kind) {
    case Node::Kind::Empty:
    case Node::Kind::WordBoundary: return true;
    case Node::Kind::Chars: return false;
    case Node::Kind::Concat:
      return std::all_of(n.children.begin(), n.children.end(), [](const Node& c) { return can_match_empty(c); });
    case Node::Kind::Alternate:
      return std::any_of(n.children.begin(), n.children.end(), [](const Node& c) { return can_match_empty(c); });
    // With min 0 the body is never looked at; x{2,4} can be empty only if x can.
    case Node::Kind::Repeat: return n.min == 0 || can_match_empty(n.children[0]);
  }
  return true;
}

}  // namespace textveil::regex
