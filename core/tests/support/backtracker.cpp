/*
 * Matches a regex tree by plain backtracking, as a helper for tests. Each node tries to match at a
 * position and passes the position it reached to a continuation that stands for the rest of the
 * pattern; if that returns false, the node tries its next choice. The first path accepted wins, so
 * alternatives go left to right and repeats are greedy. The functions at the end differ in where
 * they start and which ends they accept.
 */
#include "support/backtracker.hpp"

#include <functional>

#include "unicode/unicode.hpp"
#include "unicode/utf8.hpp"

namespace textveil::testing {

using regex::Node;

namespace {

struct Backtracker {
  std::string_view text;
  regex::CompileOptions options;
  using Cont = std::function<bool(std::size_t)>;

  // A word character as \b sees it.
  bool is_word(char32_t cp) const {
    if (options.spaceless_scripts_break_words && unicode::is_spaceless_script_letter(cp)) return false;
    return unicode::is_word_character(cp);
  }
  // Both ends of the text count as non-word, so a boundary exists before a word character at
  // offset 0.
  bool word_before(std::size_t i) const { return i > 0 && is_word(unicode::decode_utf8_before(text, i).code_point); }
  bool word_at(std::size_t i) const { return i < text.size() && is_word(unicode::decode_utf8(text, i).code_point); }

  bool match(const Node& n, std::size_t i, const Cont& k) const {
    switch (n.kind) {
      case Node::Kind::Empty: return k(i);
      case Node::Kind::Chars: {
        if (i >= text.size()) return false;
        const auto d = unicode::decode_utf8(text, i);
        return n.chars.contains(d.code_point) && k(i + d.length);
      }
      case Node::Kind::WordBoundary: return word_before(i) != word_at(i) && k(i);
      case Node::Kind::Concat: return concat(n, 0, i, k);
      case Node::Kind::Alternate:
        // The rest of the pattern runs inside each attempt: for (a|ab)c on "abc", the branch a
        // matches but c then fails, so ab is tried.
        for (const Node& c : n.children) {
          if (match(c, i, k)) return true;
        }
        return false;
      case Node::Kind::Repeat: return repeat(n, 0, i, k);
    }
    return false;
  }

  bool concat(const Node& n, std::size_t idx, std::size_t i, const Cont& k) const {
    if (idx == n.children.size()) return k(i);
    return match(n.children[idx], i, [&](std::size_t j) { return concat(n, idx + 1, j, k); });
  }

  // Mandatory copies may match empty; an iteration of the unbounded tail
  // that matches empty is refused, which is what stops `(a*)*` from looping.
  bool repeat(const Node& n, int count, std::size_t i, const Cont& k) const {
    const Node& body = n.children[0];
    const bool unbounded = n.max == regex::kUnbounded;
    if (unbounded || count < n.max) {
      // One more copy is tried before stopping: a*a on "aa" first takes both letters, fails on the
      // last a, and gives one back.
      const bool tried = match(body, i, [&](std::size_t j) {
        if (unbounded && count >= n.min && j == i) return false;
        return repeat(n, count + 1, j, k);
      });
      if (tried) return true;
    }
    return count >= n.min && k(i);
  }
};

}  // namespace

std::optional<regex::Match> backtrack_find(const Node& root, std::string_view text, std::size_t from,
                                           const regex::CompileOptions& options) {
  Backtracker b{text, options};
  // The end of the text is also a start, so a pattern that matches empty can match there.
  for (std::size_t s = from; s <= text.size();) {
    std::size_t end = 0;
    if (b.match(root, s, [&](std::size_t e) {
          // Accepts the first end reached, not the longest: a|ab on "ab" ends at 1.
          end = e;
          return true;
        })) {
      return regex::Match{s, end};
    }
    if (s == text.size()) break;
    // Steps over a whole UTF-8 unit, so no attempt starts inside a character.
    s += unicode::utf8_unit_length(text, s);
  }
  return std::nullopt;
}

std::vector<regex::Match> backtrack_find_all(const Node& root, std::string_view text,
                                             const regex::CompileOptions& options) {
  return regex::all_matches(text, [&](std::size_t from) { return backtrack_find(root, text, from, options); });
}

bool backtrack_matches_whole(const Node& root, std::string_view text, const regex::CompileOptions& options) {
  Backtracker b{text, options};
  // Refusing a shorter end sends the matcher back for another path: a|ab on "ab" is refused at 1
  // and accepted at 2.
  return b.match(root, 0, [&](std::size_t end) { return end == text.size(); });
}

}  // namespace textveil::testing
