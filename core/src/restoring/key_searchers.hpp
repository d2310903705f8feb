// The three ways restoring finds keys in a text, behind one shape: the
// leftmost-longest occurrences (what the one pass replaces) and every
// occurrence (what its check looks at in the result).
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "literal/aho_corasick.hpp"
#include "literal/key_table.hpp"
#include "literal/placeholder_keys.hpp"

namespace textveil::restoring {

// Any key set; the overlap check scans every key's tail.
struct AutomatonKeys {
  const literal::AhoCorasick& searcher;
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
  const literal::KeyTable& table;
  std::span<const std::string_view> keys;

  bool keys_overlap() const { return table.keys_overlap(); }
  template <class F>
  void leftmost_longest(std::string_view text, F&& f) const {
    for (std::size_t pos = table.next_start(text, 0); pos < text.size();
         pos = table.next_start(text, pos)) {
      const std::uint32_t id = table.longest_at(text, pos);
      if (id == literal::KeyTable::kNoKey) {
        ++pos;
        continue;
      }
      f(id, pos, pos + keys[id].size());
      pos += keys[id].size();
    }
  }
  template <class F>
  void every_occurrence(std::string_view text, F&& f) const {
    for (std::size_t pos = table.next_start(text, 0); pos < text.size();
         pos = table.next_start(text, pos + 1)) {
      table.for_each_at(text, pos, [&](std::uint32_t id) { f(id, pos, pos + keys[id].size()); });
    }
  }
};

// Placeholder-shaped keys with distinct tails. Without hex digits in their
// labels they never overlap, so every occurrence is a leftmost-longest one;
// with them, the check of a result looks at overlapping ones too.
struct ShapeKeys {
  const literal::PlaceholderKeys& table;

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

}  // namespace textveil::restoring
