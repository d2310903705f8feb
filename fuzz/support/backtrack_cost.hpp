// How many steps the backtracking reference would take to search a text
// exhaustively (every start, no match found), counted by dynamic
// programming over (node, position) instead of by walking the paths. The
// fuzz target shortens a text until this fits its budget, so a pattern
// like ((a{0,}){1,3}){2,} on "aaaaaa" (billions of paths) stays testable.
// Mirrors the reference's rules: greedy repeats whose unbounded tail
// refuses an empty iteration; invalid bytes are one unit each.
#pragma once

#include <cstddef>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "regex/ast.hpp"
#include "unicode/unicode.hpp"
#include "unicode/utf8.hpp"

namespace textveil::fuzz {

class BacktrackCost {
 public:
  explicit BacktrackCost(std::string_view text) : text_(text) {}

  // Steps of an exhaustive search from every unit boundary.
  double of_search(const regex::Node& root) {
    double total = 0;
    for (std::size_t s = 0;; s += unicode::utf8_unit_length(text_, s)) {
      total += paths(root, s).work;
      if (s >= text_.size()) break;
    }
    return total;
  }

 private:
  // ends[j]: the number of distinct paths from the start that end at j;
  // work: the nodes visited while enumerating them all.
  struct Paths {
    std::vector<double> ends;
    double work = 0;
  };

  std::vector<double> none() const { return std::vector<double>(text_.size() + 1, 0.0); }
  std::vector<double> at(std::size_t i) const {
    auto v = none();
    v[i] = 1;
    return v;
  }

  bool word_before(std::size_t i) const {
    return i > 0 && unicode::is_word_character(unicode::decode_utf8_before(text_, i).code_point);
  }
  bool word_at(std::size_t i) const {
    return i < text_.size() && unicode::is_word_character(unicode::decode_utf8(text_, i).code_point);
  }

  // Paths of `node` from each position held in `from`, weighted by it.
  Paths extend(const regex::Node& node, const std::vector<double>& from, bool refuse_empty) {
    Paths out{none(), 0};
    for (std::size_t j = 0; j < from.size(); ++j) {
      if (from[j] == 0) continue;
      const Paths& p = paths(node, j);
      out.work += from[j] * p.work;
      for (std::size_t e = 0; e < p.ends.size(); ++e) {
        if (refuse_empty && e == j) continue;
        out.ends[e] += from[j] * p.ends[e];
      }
    }
    return out;
  }

  const Paths& paths(const regex::Node& n, std::size_t i) {
    const auto key = std::make_pair(&n, i);
    if (auto found = memo_.find(key); found != memo_.end()) return found->second;
    Paths out{none(), 1};
    switch (n.kind) {
      case regex::Node::Kind::Empty: out.ends[i] = 1; break;
      case regex::Node::Kind::Chars:
        if (i < text_.size()) {
          const auto d = unicode::decode_utf8(text_, i);
          if (n.chars.contains(d.code_point)) out.ends[i + d.length] = 1;
        }
        break;
      case regex::Node::Kind::WordBoundary:
        if (word_before(i) != word_at(i)) out.ends[i] = 1;
        break;
      case regex::Node::Kind::Alternate:
        for (const regex::Node& c : n.children) {
          const Paths& p = paths(c, i);
          out.work += p.work;
          for (std::size_t e = 0; e < p.ends.size(); ++e) out.ends[e] += p.ends[e];
        }
        break;
      case regex::Node::Kind::Concat: {
        std::vector<double> reached = at(i);
        for (const regex::Node& c : n.children) {
          Paths step = extend(c, reached, false);
          out.work += step.work;
          reached = std::move(step.ends);
        }
        out.ends = std::move(reached);
        break;
      }
      case regex::Node::Kind::Repeat: {
        const bool unbounded = n.max == regex::kUnbounded;
        std::vector<double> reached = at(i);
        // Past the minimum, every unbounded iteration consumes a byte at least.
        const long long last = unbounded ? static_cast<long long>(n.min) + static_cast<long long>(text_.size())
                                         : static_cast<long long>(n.max);
        for (long long count = 0;; ++count) {
          if (count >= n.min) {
            for (std::size_t e = 0; e < reached.size(); ++e) out.ends[e] += reached[e];
          }
          if (count >= last) break;
          Paths step = extend(n.children[0], reached, unbounded && count >= n.min);
          out.work += step.work;
          reached = std::move(step.ends);
          bool any = false;
          for (double v : reached) any |= v != 0;
          if (!any) break;
        }
        break;
      }
    }
    return memo_.emplace(key, std::move(out)).first->second;
  }

  std::string_view text_;
  std::map<std::pair<const regex::Node*, std::size_t>, Paths> memo_;
};

}  // namespace textveil::fuzz
