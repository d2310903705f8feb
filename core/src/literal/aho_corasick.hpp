// Searches a text for many fixed byte strings at once (Aho–Corasick).
// Restoring with keys of many lengths wants leftmost-longest
// non-overlapping occurrences, or every occurrence, and asks the two cheap
// questions at the bottom (Questions::Both); deny lists want the
// first-listed term at each start (Questions::FirstAtEachStart).
//
// Patterns are byte strings compared byte for byte; pattern ids are their
// indexes in the constructor's list. Empty patterns keep their id but are
// never reported. Identical patterns: the overlapping search reports every
// id; the leftmost-longest search reports the smallest of them.
//
// Every search costs O(text + reported matches), whatever the number of
// patterns; building costs O(total pattern bytes · log). Offsets are byte
// offsets into the searched text, `end` exclusive. Searches only read the
// object, so one searcher may serve several threads; a moved-from one
// finds nothing.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace textveil::literal {

using PatternId = std::uint32_t;

class AhoCorasick {
 public:
  // How the automata store their transitions. Automatic takes Dense (a
  // row of byte classes per state, fastest) when each automaton fits in
  // 1 MiB that way, else Sparse (sorted children and failure links, about
  // 13 bytes per state). Forcing one is for tests and benchmarks.
  enum class Layout { Automatic, Dense, Sparse };

  // What the searcher will be asked: each needs an automaton of its own,
  // and only what is asked for is built. Overlapping serves
  // for_each_overlapping, scan and any_pattern_inside_another;
  // LeftmostLongest serves for_each_leftmost_longest; FirstAtEachStart
  // serves for_each_first_at_start. Asking a searcher what it was not
  // built for finds nothing.
  enum class Questions { Overlapping, LeftmostLongest, Both, FirstAtEachStart };

  // The views are read during construction only. Total pattern bytes must
  // stay below 4 GiB (state ids are 32-bit).
  explicit AhoCorasick(std::span<const std::string_view> patterns, Questions questions = Questions::Both,
                       Layout layout = Layout::Automatic);
  ~AhoCorasick();
  AhoCorasick(AhoCorasick&&) noexcept;
  AhoCorasick& operator=(AhoCorasick&&) noexcept;

  // Size of the constructor's list, empty patterns included.
  std::size_t pattern_count() const noexcept;
  // Dense or Sparse: what was built.
  Layout layout() const noexcept;
  // Heap bytes held by the automata.
  std::size_t memory_bytes() const noexcept;

  // on_match(PatternId, start, end) for every occurrence, overlapping ones
  // included: by ascending end; at one end, longest first; identical
  // patterns by ascending id.
  template <class F>
  requires std::invocable<F&, PatternId, std::size_t, std::size_t>
  void for_each_overlapping(std::string_view text, F&& on_match) const { search_overlapping(text, sink_for(on_match)); }

  // on_match(PatternId, start, end) for the leftmost-longest occurrences:
  // from the left, at the first position where any pattern occurs take the
  // longest one there, then go on just after it. Allocates 4 bytes per byte
  // of a 64 KiB block (or of the longest pattern, if longer) per call.
  template <class F>
  requires std::invocable<F&, PatternId, std::size_t, std::size_t>
  void for_each_leftmost_longest(std::string_view text, F&& on_match) const {
    search_leftmost_longest(text, sink_for(on_match));
  }

  // on_match(PatternId, start, end) at each start in [from, to) where some
  // pattern occurs, naming the smallest id among those there: by
  // descending start. Reads the text up to to + longest_pattern() - 1, as
  // far as an occurrence from those starts reaches, so a text cut into
  // ranges of starts is searched in about one pass when each range is at
  // least longest_pattern() long.
  template <class F>
  requires std::invocable<F&, PatternId, std::size_t, std::size_t>
  void for_each_first_at_start(std::string_view text, std::size_t from, std::size_t to, F&& on_match) const {
    search_first_at_start(text, from, to, sink_for(on_match));
  }

  // The length of the longest pattern; 0 when there is none.
  std::size_t longest_pattern() const noexcept;

  // Whether some pattern occurs inside another one (as a prefix, suffix or
  // in the middle). Two identical patterns count; empty ones do not.
  bool any_pattern_inside_another() const noexcept;

  struct ScanSummary {
    bool contains_pattern;
    // Some non-empty suffix of the text is a proper prefix of a pattern, so
    // text appended after it could complete an occurrence.
    bool ends_inside_pattern_prefix;
  };
  ScanSummary scan(std::string_view text) const noexcept;

 private:
  struct Tables;
  struct MatchSink {
    void* target;
    void (*deliver)(void* target, PatternId pattern, std::size_t start, std::size_t end);
  };

  template <class G>
  static MatchSink sink_for(G& on_match) noexcept {
    return {const_cast<void*>(static_cast<const void*>(std::addressof(on_match))),
            [](void* target, PatternId pattern, std::size_t start, std::size_t end) {
              (*static_cast<G*>(target))(pattern, start, end);
            }};
  }

  void search_overlapping(std::string_view text, MatchSink sink) const;
  void search_leftmost_longest(std::string_view text, MatchSink sink) const;
  void search_first_at_start(std::string_view text, std::size_t from, std::size_t to, MatchSink sink) const;

  std::unique_ptr<const Tables> tables_;
};

}  // namespace textveil::literal
