// Recursive descent over the pattern's characters. The first error stops
// the parse; every error carries the byte offset where the construct began.
#include "regex/parser.hpp"

#include <optional>
#include <string>

#include "unicode/unicode.hpp"
#include "unicode/utf8.hpp"

namespace textveil::regex {

namespace {

// The four ranges are what printable ASCII leaves once the space, digits and letters are taken
// out; `_` (0x5F) counts as punctuation.
bool is_ascii_punctuation(char32_t c) {
  return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E);
}

std::optional<char32_t> control_escape(char32_t c) {
  switch (c) {
    case 'n': return U'\n';
    case 'r': return U'\r';
    case 't': return U'\t';
    case 'f': return U'\f';
    case 'v': return U'\v';
    default: return std::nullopt;
  }
}

// Names a character in an error message: printable ASCII as it is, the rest by code point, so
// control characters stay visible.
std::string describe_char(char32_t c) {
  std::string s;
  if (c >= 0x20 && c < 0x7F) {
    s.push_back(static_cast<char>(c));
  } else {
    static const char* hex = "0123456789ABCDEF";
    s = "U+";
    std::string digits;
    // Digits come out lowest first, hence the insertion at the front. The size test pads to four:
    // 0xA gives U+000A, while 0x1F600 keeps its five digits.
    for (char32_t v = c; v > 0 || digits.size() < 4; v >>= 4) digits.insert(digits.begin(), hex[v & 0xF]);
    s += digits;
  }
  return s;
}

// The set a class escape stands for (\d \s \w, and their complements
// \D \S \W), if `c` names one.
std::optional<CharSet> class_escape_set(char32_t c) {
  switch (c) {
    case 'd': return CharSet::from_ranges(unicode::decimal_digit_ranges());
    case 's': return CharSet::from_ranges(unicode::white_space_ranges());
    case 'w': return CharSet::from_ranges(unicode::word_character_ranges());
    case 'D':
    case 'S':
    // 'D' - 'A' + 'a' is 'd', so the recursion goes one level deep and lands on a case that
    // returns a set; the dereference relies on that.
    case 'W': return class_escape_set(c - 'A' + 'a')->complement();
    default: return std::nullopt;
  }
}

// What `\c` stands for, in a class or out of one: a set (\d \s \w \D \S
// \W), one character (a control escape, escaped punctuation), the word
// boundary (\b, outside classes only), or nothing this dialect has.
struct Escape {
  enum class Kind { Set, Char, WordBoundary, Unsupported };
  Kind kind = Kind::Unsupported;
  CharSet set;
  char32_t ch = 0;
};

// Letters and digits that no branch claims keep the default kind, so `\1` and `\B` come out as
// Unsupported. The callers decide what is an error, since `\b` is valid only outside a class.
Escape escape_of(char32_t c) {
  Escape e;
  if (c == 'b') {
    e.kind = Escape::Kind::WordBoundary;
  } else if (auto set = class_escape_set(c)) {
    e.kind = Escape::Kind::Set;
    e.set = std::move(*set);
  } else if (auto ctl = control_escape(c)) {
    e.kind = Escape::Kind::Char;
    e.ch = *ctl;
  } else if (is_ascii_punctuation(c)) {
    e.kind = Escape::Kind::Char;
    e.ch = c;
  }
  return e;
}

// One parse over one pattern. The methods share the cursor pos_ and the slot error_: a method that
// fails sets error_ and returns an empty Node, nullopt or false, so a returned Node means
// something only while error_ is unset.
class Parser {
 public:
  explicit Parser(std::string_view p) : p_(p) {}

  Result<Node, CompileError> run() {
    Node n = parse_alternation(0);
    // Tested before the leftover input, because a parse stopped by an error also leaves pos_ short
    // of the end.
    if (error_) return failure(std::move(*error_));
    if (pos_ < p_.size()) {  // only a stray ')' stops the top level early
      fail(CompileErrorCode::UnmatchedParenthesis, pos_, "unmatched `)`");
      return failure(std::move(*error_));
    }
    return n;
  }

 private:
  void fail(CompileErrorCode code, std::size_t at, std::string what) {
    // Keeps the first error, so a caller that fails in turn while unwinding cannot replace the
    // cause.
    if (error_) return;
    error_ = CompileError{code, at, what + " at offset " + std::to_string(at)};
  }

  bool at_end() const { return pos_ >= p_.size(); }
  // Has no bounds check, so callers test at_end() first. Comparing single bytes with ASCII syntax
  // works because the bytes of a multi-byte UTF-8 character are all 0x80 or above.
  char peek_byte() const { return p_[pos_]; }

  // Reads one pattern character; invalid UTF-8 in a pattern is an error.
  std::optional<char32_t> next_char() {
    const auto d = unicode::decode_utf8(p_, pos_);
    // A U+FFFD properly written in the pattern takes three bytes and passes; only a replacement of
    // length 1 marks a broken sequence.
    if (d.code_point == unicode::kReplacementCharacter && d.length == 1 &&
        static_cast<unsigned char>(p_[pos_]) >= 0x80) {
      fail(CompileErrorCode::InvalidUtf8, pos_, "invalid UTF-8 in pattern");
      return std::nullopt;
    }
    pos_ += d.length;
    return d.code_point;
  }

  Node parse_alternation(int depth) {
    // Each open group adds a level of recursion through parse_atom, so this limit also bounds the
    // call stack.
    if (depth > kMaxNesting) {
      fail(CompileErrorCode::NestingTooDeep, pos_, "nesting deeper than 250");
      return {};
    }
    std::vector<Node> branches;
    branches.push_back(parse_concat(depth));
    while (!error_ && !at_end() && peek_byte() == '|') {
      ++pos_;
      // A branch may be empty: for `a|` parse_concat finds no items and returns a default Node.
      branches.push_back(parse_concat(depth));
    }
    // A single branch is handed up without a wrapper, so `((a))` yields the same node as `a`.
    if (branches.size() == 1) return std::move(branches[0]);
    Node n;
    n.kind = Node::Kind::Alternate;
    n.children = std::move(branches);
    return n;
  }

  Node parse_concat(int depth) {
    std::vector<Node> items;
    // Stops at `|` or `)` without consuming it; parse_alternation takes the bar, and parse_atom or
    // run deals with the parenthesis.
    while (!error_ && !at_end() && peek_byte() != '|' && peek_byte() != ')') {
      std::optional<Node> atom = parse_atom(depth);
      if (!atom) break;
      items.push_back(parse_quantifiers(std::move(*atom)));
    }
    if (items.size() == 1) return std::move(items[0]);
    Node n;
    if (!items.empty()) {
      n.kind = Node::Kind::Concat;
      n.children = std::move(items);
    }
    return n;
  }

  // Parses {n}, {n,} or {n,m} at pos_; false, with error_ set, if malformed.
  bool parse_braces(int& min, int& max) {
    const std::size_t at = pos_;
    ++pos_;  // '{'
    auto number = [&](int& out) {
      const std::size_t begin = pos_;
      long v = 0;
      while (!at_end() && peek_byte() >= '0' && peek_byte() <= '9') {
        v = v * 10 + (peek_byte() - '0');
        // Clamping keeps a long run of digits from overflowing while all of them are still
        // consumed. The value stays at kMaxRepeat + 1, enough to be refused below.
        if (v > kMaxRepeat) v = kMaxRepeat + 1;
        ++pos_;
      }
      out = static_cast<int>(v);
      return pos_ > begin;
    };
    // The lower bound is required, so `{,3}` is malformed.
    if (!number(min)) {
      fail(CompileErrorCode::InvalidRepeat, at, "invalid repetition `{`");
      return false;
    }
    // Covers `{n}`; a comma below replaces the upper bound.
    max = min;
    if (!at_end() && peek_byte() == ',') {
      ++pos_;
      if (!at_end() && peek_byte() == '}') {
        max = kUnbounded;
      } else if (!number(max)) {
        fail(CompileErrorCode::InvalidRepeat, at, "invalid repetition `{`");
        return false;
      }
    }
    if (at_end() || peek_byte() != '}') {
      fail(CompileErrorCode::InvalidRepeat, at, "invalid repetition `{`");
      return false;
    }
    ++pos_;
    // Runs after the closing brace, so a malformed repetition is reported as such even if its
    // count is too large. It needs kUnbounded not to exceed kMaxRepeat, or `{2,}` would be refused
    // here.
    if (min > kMaxRepeat || max > kMaxRepeat) {
      fail(CompileErrorCode::RepeatTooLarge, at, "repetition count above 1000");
      return false;
    }
    if (max != kUnbounded && max < min) {
      fail(CompileErrorCode::InvalidRepeat, at, "repetition `{n,m}` with m below n");
      return false;
    }
    return true;
  }

  // Wraps the atom in at most one Repeat, or returns it unchanged. The loop goes round again only
  // to catch a second quantifier, as in `a+?`.
  Node parse_quantifiers(Node atom) {
    bool quantified = false;
    while (!error_ && !at_end()) {
      const char c = peek_byte();
      const std::size_t at = pos_;
      int min, max;
      if (c == '?') {
        min = 0;
        max = 1;
        ++pos_;
      } else if (c == '*') {
        min = 0;
        max = kUnbounded;
        ++pos_;
      } else if (c == '+') {
        min = 1;
        max = kUnbounded;
        ++pos_;
      } else if (c == '{') {
        if (!parse_braces(min, max)) return {};
      } else
        break;
      if (quantified) {
        // Lazy (*?), possessive (*+) and stacked quantifiers are not ours.
        fail(CompileErrorCode::UnsupportedConstruct, at,
             std::string("unsupported quantifier after quantifier `") + c + "`");
        return {};
      }
      // Groups add no node of their own, so `(\b)+` is refused just like `\b+`, while `(\ba)+`
      // passes.
      if (atom.kind == Node::Kind::WordBoundary) {
        fail(CompileErrorCode::MissingRepeatArgument, at, "repetition of `\\b`");
        return {};
      }
      Node r;
      r.kind = Node::Kind::Repeat;
      r.min = min;
      r.max = max;
      r.children.push_back(std::move(atom));
      atom = std::move(r);
      quantified = true;
    }
    return atom;
  }

  // Expects a character at pos_ that is neither `|` nor `)`, which the loop in parse_concat
  // ensures.
  std::optional<Node> parse_atom(int depth) {
    const std::size_t at = pos_;
    const char c = peek_byte();
    switch (c) {
      case '(': {
        ++pos_;
        // Groups never capture, so (?:...) is a plain group; every other
        // (? form (look-around, names, flags) is not ours.
        if (!at_end() && peek_byte() == '?') {
          if (pos_ + 1 >= p_.size() || p_[pos_ + 1] != ':') {
            fail(CompileErrorCode::UnsupportedConstruct, at, "unsupported group syntax `(?`");
            return std::nullopt;
          }
          pos_ += 2;
        }
        Node inner = parse_alternation(depth + 1);
        // Keeps the error from inside the group from being followed by a complaint about its
        // parenthesis.
        if (error_) return std::nullopt;
        // parse_alternation consumes every `|` at its level, so without an error it stops only at
        // `)` or the end of the pattern.
        if (at_end() || peek_byte() != ')') {
          fail(CompileErrorCode::MissingParenthesis, at, "missing `)` for group");
          return std::nullopt;
        }
        ++pos_;
        return inner;
      }
      case '[': return parse_class();
      case '\\': return parse_escape();
      // Reached when a quantifier opens a branch, as in `*a`, `(+a)` or `a|?`; after an atom,
      // parse_quantifiers would have taken it.
      case '?':
      case '*':
      case '+':
      case '{':
        fail(CompileErrorCode::MissingRepeatArgument, at, std::string("repetition `") + c + "` with nothing to repeat");
        return std::nullopt;
      case '.':
      case '^':
      case '$':
        fail(CompileErrorCode::UnsupportedConstruct, at, std::string("unsupported construct `") + c + "`");
        return std::nullopt;
      // A `]` or `}` with no opener also lands here and stands for itself.
      default: {
        auto ch = next_char();
        if (!ch) return std::nullopt;
        Node n;
        n.kind = Node::Kind::Chars;
        n.chars = CharSet::single(*ch);
        return n;
      }
    }
  }

  std::optional<Node> parse_escape() {
    const std::size_t at = pos_;
    ++pos_;  // backslash
    if (at_end()) {
      fail(CompileErrorCode::TrailingBackslash, at, "trailing `\\`");
      return std::nullopt;
    }
    // Reads a whole character, not a byte, so an unsupported escape of a non-ASCII character is
    // reported by its code point.
    auto ch = next_char();
    if (!ch) return std::nullopt;
    Node n;
    n.kind = Node::Kind::Chars;
    Escape e = escape_of(*ch);
    switch (e.kind) {
      case Escape::Kind::WordBoundary: n.kind = Node::Kind::WordBoundary; break;
      case Escape::Kind::Set: n.chars = std::move(e.set); break;
      case Escape::Kind::Char: n.chars = CharSet::single(e.ch); break;
      case Escape::Kind::Unsupported:
        fail(CompileErrorCode::UnsupportedEscape, at, "unsupported escape `\\" + describe_char(*ch) + "`");
        return std::nullopt;
    }
    return n;
  }

  // One class member: a character, or a whole set (\d, \W, ...). Sets
  // cannot be range endpoints.
  struct ClassItem {
    bool is_set = false;
    char32_t ch = 0;
    CharSet set;
  };

  std::optional<ClassItem> parse_class_item() {
    const std::size_t at = pos_;
    ClassItem item;
    // Inside a class only the backslash is special at this point, so `.`, `*`, `[` and a later `^`
    // are literals.
    if (peek_byte() != '\\') {
      auto ch = next_char();
      if (!ch) return std::nullopt;
      item.ch = *ch;
      return item;
    }
    ++pos_;
    if (at_end()) {
      // A backslash that ends the pattern inside a class counts as an unclosed class, not as a
      // trailing backslash.
      fail(CompileErrorCode::MissingBracket, at, "missing `]` for class");
      return std::nullopt;
    }
    auto ch = next_char();
    if (!ch) return std::nullopt;
    Escape e = escape_of(*ch);
    switch (e.kind) {
      case Escape::Kind::Set:
        item.is_set = true;
        item.set = std::move(e.set);
        break;
      case Escape::Kind::Char: item.ch = e.ch; break;
      case Escape::Kind::WordBoundary:  // no boundary inside a class
      case Escape::Kind::Unsupported:
        fail(CompileErrorCode::UnsupportedEscape, at, "unsupported escape `\\" + describe_char(*ch) + "` in class");
        return std::nullopt;
    }
    return item;
  }

  std::optional<Node> parse_class() {
    const std::size_t open_at = pos_;
    ++pos_;  // '['
    bool negated = false;
    if (!at_end() && peek_byte() == '^') {
      negated = true;
      ++pos_;
    }
    CharSet set;
    bool first = true;
    for (;;) {
      if (at_end()) {
        fail(CompileErrorCode::MissingBracket, open_at, "missing `]` for class");
        return std::nullopt;
      }
      if (peek_byte() == ']') {
        // Refuses `[]` and `[^]` alike, since `first` is still set after the `^`. A literal
        // bracket has to be written `\]`.
        if (first) {
          fail(CompileErrorCode::EmptyClass, open_at, "empty class `[]`");
          return std::nullopt;
        }
        ++pos_;
        break;
      }
      first = false;
      const std::size_t item_at = pos_;
      // In `[a-z-9]` the first round takes the range a-z; the second hyphen is then read as an
      // item itself, followed by 9, so it is literal.
      auto lo = parse_class_item();
      if (!lo) return std::nullopt;
      // A '-' before ']' is a literal hyphen; otherwise it makes a range.
      if (!at_end() && peek_byte() == '-' && pos_ + 1 < p_.size() && p_[pos_ + 1] != ']') {
        ++pos_;
        auto hi = parse_class_item();
        if (!hi) return std::nullopt;
        // Must come before the comparison, because a set item leaves ch at 0. `[\d-z]` fails here,
        // while `[\d-]` never gets this far.
        if (lo->is_set || hi->is_set) {
          fail(CompileErrorCode::InvalidRange, item_at, "class escape as range endpoint");
          return std::nullopt;
        }
        // Equal endpoints are allowed: `[a-a]` is just a.
        if (hi->ch < lo->ch) {
          fail(CompileErrorCode::InvalidRange, item_at,
               "invalid range `" + describe_char(lo->ch) + "-" + describe_char(hi->ch) + "`");
          return std::nullopt;
        }
        set.add(CharSet::range(lo->ch, hi->ch));
      } else if (lo->is_set) {
        set.add(lo->set);
      } else {
        set.add(CharSet::single(lo->ch));
      }
    }
    Node n;
    n.kind = Node::Kind::Chars;
    // Complemented only after all items are in, so `[^a\d]` excludes both a and the digits.
    n.chars = negated ? set.complement() : std::move(set);
    return n;
  }

  // A view, not a copy: the pattern text must outlive the Parser.
  std::string_view p_;
  std::size_t pos_ = 0;
  std::optional<CompileError> error_;
};

}  // namespace

// A new Parser for each call, so no cursor or error carries over between patterns.
Result<Node, CompileError> parse_pattern(std::string_view pattern) { return Parser(pattern).run(); }

}  // namespace textveil::regex
