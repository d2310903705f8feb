// Our regular-expression layer: compile a pattern once, then list its
// leftmost-first matches in UTF-8 text as byte ranges.
//
// Syntax: literals, escaped punctuation (\. \- ...), \n \r \t \f \v, \d, \s,
// \w and their complements \D, \S, \W, \b, bracket classes with ranges,
// negation and the class escapes inside, groups ( ) and (?: ) (the same:
// nothing captures), alternation, ? * + {n} {n,} {n,m}. Anything else
// fails to compile with an error naming the construct and its byte offset.
//
// Semantics: Unicode 16.0 classes (\d is Nd, \s is White_Space, \w a word
// character: Alphabetic, marks, Nd, Pc, U+200C, U+200D), \b where exactly
// one side is a word character (the text's edges are not), case-sensitive,
// leftmost-first with greedy quantifiers as a backtracker would choose.
// Every search and every listing of all matches is linear in the text for
// a fixed pattern (see dfa.hpp for how). CompileOptions can move \b's
// boundaries for scripts written without spaces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "regex/compile_error.hpp"
#include "regex/compile_options.hpp"
#include "textveil/result.hpp"
#include "unicode/utf8.hpp"

namespace textveil::regex {

// A pattern whose character classes hold more ranges than this in all is
// refused (PatternTooLarge): the classes the alphabet makes of them stay
// few enough for a 16-bit class id and small DFA rows.
inline constexpr std::size_t kMaxDistinctRanges = 30000;

struct Match {
  std::size_t start;
  std::size_t end;          // exclusive
  std::size_t pattern = 0;  // which pattern of a set matched
  friend bool operator==(const Match&, const Match&) = default;
};

// Every match of `find(from)`, a search for the first match at or after
// `from`, listed as find_all lists them. The tests' reference matcher lists
// through this too, so comparing the two compares their searches.
template <class Find>
std::vector<Match> all_matches(std::string_view text, Find&& find) {
  std::vector<Match> out;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    const std::optional<Match> m = find(pos);
    if (!m) break;
    out.push_back(*m);
    if (m->end > m->start) {
      pos = m->end;
    } else {
      if (m->end >= text.size()) break;
      pos = m->end + unicode::utf8_unit_length(text, m->end);
    }
  }
  return out;
}

struct CompiledRegex;
struct ScanCaches;

class Regex {
 public:
  static Result<Regex, CompileError> compile(std::string_view pattern, const CompileOptions& options = {});
  // Several patterns searched in one pass, as their alternation in the
  // order given: a search finds the leftmost start at which any of them
  // matches, the first of them (in that order) that matches there, and its
  // leftmost-first end; Match::pattern is its index.
  static Result<Regex, CompileError> compile_set(std::span<const std::string_view> patterns,
                                                 const CompileOptions& options = {});

  Regex(Regex&&) noexcept;
  Regex& operator=(Regex&&) noexcept;
  ~Regex();

  // The leftmost-first match that starts at or after `from` (a character
  // boundary); a \b at `from` still sees the character before it.
  std::optional<Match> find(std::string_view text, std::size_t from = 0) const;

  // Every match from left to right, each search starting where the previous
  // match ended (one character further after an empty match).
  std::vector<Match> find_all(std::string_view text) const;

  // Whether some match of some pattern spans exactly the whole text, as if
  // anchored at both ends: not only the match a search would list, so
  // \d{3}|\d{5} matches "12345" whole. Linear in the text for each pattern.
  bool matches_whole(std::string_view text) const;

  // Whether some pattern can match the empty string (a lone \b counts):
  // such a pattern finds empty spans, which callers may refuse.
  bool can_match_empty() const noexcept;

  // How matches are found, for benchmarks and diagnostics.
  std::string_view strategy() const noexcept;

  // What the pool of lazy caches holds now (none for complete DFAs): a
  // search of a pattern whose DFAs are lazy takes a cache from the pool
  // and gives it back when done, so the states found stay for the next.
  std::size_t pooled_cache_bytes() const noexcept;

  // Many searches of one text from increasing positions, sharing one
  // cache of the pool (taken at the first search that needs it) until
  // the searcher goes.
  class Searcher {
   public:
    explicit Searcher(const Regex& regex) noexcept;
    Searcher(Searcher&& other) noexcept;
    Searcher& operator=(Searcher&& other) noexcept;
    ~Searcher();
    std::optional<Match> find(std::string_view text, std::size_t from);

   private:
    const CompiledRegex* regex_;
    std::unique_ptr<ScanCaches> caches_;
  };

 private:
  explicit Regex(std::unique_ptr<CompiledRegex> impl);
  std::unique_ptr<CompiledRegex> impl_;
};

}  // namespace textveil::regex
