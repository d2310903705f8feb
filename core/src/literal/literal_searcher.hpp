// The one way into the literal searchers: a fixed set of needles and what
// will be asked of them choose the structure, and only that is built.
//
//   Question::FirstAtEachStart (deny lists): at every start where some
//     needle occurs, the one listed first, asked for a range of starts at a
//     time (FirstMatchCursor walks a text that way). A prefix-filtered
//     index costs next to nothing to build and skips most of a text; but a
//     text that shares the needles' prefixes in many lengths costs it a
//     look-up per length at each start, so once its work passes a few
//     units a start, an automaton over the reversed needles takes over,
//     which answers each start in one step however many needles and
//     lengths there are.
//   Question::LeftmostLongest (keys to replace): the leftmost-longest
//     occurrences, every occurrence, and whether occurrences can overlap at
//     all. Keys of the placeholder shape are found by that shape; keys in a
//     few lengths by a hash look-up per length; any other set takes an
//     automaton. What was chosen is handed to `visit` as one of the three
//     views below, which share one shape, so callers write their pass once.
//
// Needles must be distinct, non-empty and outlive the searcher; ids are
// their indexes. Offsets are byte offsets, `end` exclusive. Searches only
// read the searcher, but for FirstAtEachStart's, which may build that
// automaton.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "literal/aho_corasick.hpp"
#include "literal/growing_literal_index.hpp"
#include "literal/key_table.hpp"
#include "literal/placeholder_keys.hpp"

namespace textveil::literal {

struct LiteralMatch {
  std::uint32_t id;
  std::size_t start;
  std::size_t end;
  friend bool operator==(const LiteralMatch&, const LiteralMatch&) = default;
};

// A match among a range of starts: its start less the range's first, and
// its needle. Eight bytes, for the many matches of a range.
struct RangeMatch {
  std::uint32_t offset;
  std::uint32_t id;
  friend bool operator==(const RangeMatch&, const RangeMatch&) = default;
};

// Any key set; the overlap question scans every key's tail.
struct AutomatonKeys {
  const AhoCorasick& searcher;
  std::span<const std::string_view> keys;

  bool keys_overlap() const {
    if (searcher.any_pattern_inside_another()) return true;
    for (std::string_view key : keys) {
      // The proper suffixes of a key are the suffixes of all but its first byte.
      const auto tail = searcher.scan(key.substr(1));
      if (tail.contains_pattern || tail.ends_inside_pattern_prefix) return true;
    }
    return false;
  }
  template <class F>
  void leftmost_longest(std::string_view text, F&& f) const {
    searcher.for_each_leftmost_longest(text, f);
  }
  template <class F>
  void every_occurrence(std::string_view text, F&& f) const {
    searcher.for_each_overlapping(text, f);
  }
};

// Keys in a few lengths, looked up by length.
struct TableKeys {
  const KeyTable& table;
  std::span<const std::string_view> keys;

  bool keys_overlap() const { return table.keys_overlap(); }
  template <class F>
  void leftmost_longest(std::string_view text, F&& f) const {
    for (std::size_t pos = table.next_start(text, 0); pos < text.size(); pos = table.next_start(text, pos)) {
      const std::uint32_t id = table.longest_at(text, pos);
      if (id == KeyTable::kNoKey) {
        ++pos;
        continue;
      }
      f(id, pos, pos + keys[id].size());
      pos += keys[id].size();
    }
  }
  template <class F>
  void every_occurrence(std::string_view text, F&& f) const {
    for (std::size_t pos = table.next_start(text, 0); pos < text.size(); pos = table.next_start(text, pos + 1)) {
      table.for_each_at(text, pos, [&](std::uint32_t id) { f(id, pos, pos + keys[id].size()); });
    }
  }
};

// Placeholder-shaped keys with distinct tails. Without hex digits in their
// labels they never overlap, so every occurrence is a leftmost-longest one;
// with them, every occurrence includes overlapping ones.
struct ShapeKeys {
  const PlaceholderKeys& table;

  bool keys_overlap() const { return table.labels_hold_hex(); }
  template <class F>
  void leftmost_longest(std::string_view text, F&& f) const {
    table.for_each_occurrence(text, f);
  }
  template <class F>
  void every_occurrence(std::string_view text, F&& f) const {
    table.for_each_occurrence(text, f, table.labels_hold_hex());
  }
};

class LiteralSearcher {
 public:
  enum class Question { FirstAtEachStart, LeftmostLongest };

  LiteralSearcher(std::span<const std::string_view> needles, Question question);
  // LeftmostLongest over keys of the placeholder shape, or nothing when
  // they do not all have it or two share a tail (so keys that come back
  // are distinct: a caller may skip looking for repeats).
  static std::optional<LiteralSearcher> for_placeholder_keys(std::span<const std::string_view> keys);
  LiteralSearcher(LiteralSearcher&&) noexcept = default;
  LiteralSearcher& operator=(LiteralSearcher&&) noexcept = default;

  // FirstAtEachStart: `out` becomes the matches that start in [from, to),
  // one per start where a needle occurs, the one with the smallest id
  // there, in order of start. Reads the text up to to + longest_needle() -
  // 1; to - from must stay below 4 GiB.
  void first_at_each_start(std::string_view text, std::size_t from, std::size_t to, std::vector<RangeMatch>& out);
  // Whether FirstAtEachStart now searches with the automaton.
  bool first_at_each_start_by_automaton() const noexcept { return automaton_ != nullptr; }

  std::string_view needle(std::uint32_t id) const noexcept { return needles_[id]; }
  std::size_t longest_needle() const noexcept { return longest_; }

  // LeftmostLongest: f(view) with the view of what was built; returns f's
  // result.
  template <class F>
  decltype(auto) visit(F&& f) const {
    if (shaped_) return f(ShapeKeys{*shaped_});
    if (table_) return f(TableKeys{*table_, needles_});
    return f(AutomatonKeys{*automaton_, needles_});
  }
  // The placeholder-shaped keys, when those were chosen.
  const PlaceholderKeys* placeholder_keys() const noexcept { return shaped_.get(); }

  // What was built; the needles themselves are the caller's.
  std::size_t memory_bytes() const noexcept;

 private:
  explicit LiteralSearcher(std::span<const std::string_view> needles);
  bool try_placeholder_keys();

  std::vector<std::string_view> needles_;
  std::unique_ptr<PlaceholderKeys> shaped_;
  std::unique_ptr<KeyTable> table_;
  std::unique_ptr<AhoCorasick> automaton_;
  // FirstAtEachStart, until the text proves too costly for it.
  std::unique_ptr<GrowingLiteralIndex> index_;
  std::size_t longest_ = 0;
  std::size_t total_bytes_ = 0;
};

}  // namespace textveil::literal
