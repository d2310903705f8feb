// Restoring. The sequential rule costs one scan per key, which a text with
// 100,000 placeholders cannot afford, so a single leftmost-longest pass is
// used whenever it provably gives the same text:
//   1. no key is empty or occurs inside another key;
//   2. no proper suffix of a key is a proper prefix of a key (so no two key
//      occurrences can overlap, and no occurrence can straddle one);
//   3. in the one-pass result, no key occurs across or inside an inserted
//      value.
// Keys come in few lengths (placeholders do), so they are looked up by
// length in hash tables; many lengths take an Aho–Corasick automaton.
// Under 1 and 2 each sequential step replaces exactly the original
// occurrences of its key, and a new occurrence made by an inserted value
// could only consist of text and values, which would show in the one-pass
// result; 3 rules that out. Placeholders from masking pass 1 and 2 unless a
// custom label starts with a digit ("1_…" can begin where another
// placeholder's hex ends). When the proof fails for the whole mapping, the
// keys are taken one length at a time, as the rule does, and each length's
// keys in one pass where the proof holds for them alone; only a length
// that fails it too takes one scan per key.
#include <algorithm>
#include <optional>
#include <unordered_map>

#include "literal/aho_corasick.hpp"
#include "literal/key_table.hpp"
#include "restore.hpp"
#include "textveil/anonymizer.hpp"
#include "unicode/utf8.hpp"

namespace textveil {

namespace {

std::string replace_all(std::string_view text, std::string_view key, std::string_view value) {
  std::string out;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t hit = text.find(key, pos);
    if (hit == std::string_view::npos) break;
    out.append(text, pos, hit - pos);
    out += value;
    pos = hit + key.size();
  }
  out.append(text, pos);
  return out;
}

std::string insert_everywhere(std::string_view text, std::string_view value) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::uint32_t len = unicode::utf8_unit_length(text, pos);
    out += value;
    out.append(text, pos, len);
    pos += len;
  }
  out += value;
  return out;
}

// Later entries win; first appearance fixes the order among equal lengths.
std::vector<MappingEntry> distinct_keys(std::span<const MappingEntry> mapping) {
  std::vector<MappingEntry> out;
  std::unordered_map<std::string_view, std::size_t> index;
  for (const MappingEntry& e : mapping) {
    auto [it, inserted] = index.try_emplace(e.placeholder, out.size());
    if (inserted) {
      out.push_back(e);
    } else {
      out[it->second].value = e.value;
    }
  }
  return out;
}

}  // namespace

std::string restore_sequentially(std::string_view text, std::span<const MappingEntry> mapping) {
  std::vector<const MappingEntry*> order;
  for (const MappingEntry& e : mapping) order.push_back(&e);
  std::stable_sort(order.begin(), order.end(), [](const MappingEntry* a, const MappingEntry* b) {
    return a->placeholder.size() > b->placeholder.size();
  });
  std::string working(text);
  for (const MappingEntry* e : order) {
    working = e->placeholder.empty() ? insert_everywhere(working, e->value)
                                     : replace_all(working, e->placeholder, e->value);
  }
  return working;
}

namespace {

// What the one pass needs of a key searcher: the proof's first two checks,
// the leftmost-longest pass, and every occurrence in the result.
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

template <class Keys>
std::optional<std::string> one_pass(std::string_view text, std::span<const MappingEntry> mapping,
                                    const Keys& keys) {
  if (keys.keys_overlap()) return std::nullopt;

  std::string out;
  out.reserve(text.size());
  std::vector<std::pair<std::size_t, std::size_t>> inserted;  // [start, end) in out
  std::size_t copied = 0;
  keys.leftmost_longest(text, [&](std::size_t id, std::size_t s, std::size_t e) {
    out.append(text, copied, s - copied);
    const std::size_t at = out.size();
    out += mapping[id].value;
    inserted.emplace_back(at, out.size());
    copied = e;
  });
  out.append(text, copied);
  if (inserted.empty()) return out;

  // An occurrence [s, e) touches an inserted value [a, b) if they share a
  // byte, or, for an empty value, if it spans the joint: both are a < e and
  // b > s. Regions are sorted and disjoint, so the first with b > s decides.
  bool touches = false;
  keys.every_occurrence(out, [&](std::size_t, std::size_t s, std::size_t e) {
    auto it = std::upper_bound(inserted.begin(), inserted.end(), s,
                               [](std::size_t v, const auto& r) { return v < r.second; });
    if (it != inserted.end() && it->first < e) touches = true;
  });
  if (touches) return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::string> restore_in_one_pass(std::string_view text,
                                               std::span<const MappingEntry> mapping) {
  std::vector<std::string_view> keys;
  keys.reserve(mapping.size());
  for (const MappingEntry& e : mapping) {
    if (e.placeholder.empty()) return std::nullopt;
    keys.push_back(e.placeholder);
  }
  // Masking's placeholders come in a few lengths: hash look-ups by length
  // beat building an automaton over them.
  const literal::KeyTable table(keys);
  if (table.usable()) return one_pass(text, mapping, TableKeys{table, keys});
  const literal::AhoCorasick searcher(keys);
  return one_pass(text, mapping, AutomatonKeys{searcher, keys});
}

std::string restore_by_length(std::string_view text, std::span<const MappingEntry> mapping) {
  std::vector<const MappingEntry*> order;
  for (const MappingEntry& e : mapping) order.push_back(&e);
  std::stable_sort(order.begin(), order.end(), [](const MappingEntry* a, const MappingEntry* b) {
    return a->placeholder.size() > b->placeholder.size();
  });
  std::string working(text);
  for (std::size_t first = 0; first < order.size();) {
    std::size_t last = first;
    while (last < order.size() && order[last]->placeholder.size() == order[first]->placeholder.size()) ++last;
    std::vector<MappingEntry> group;
    for (std::size_t k = first; k < last; ++k) group.push_back(*order[k]);
    // The sequential rule applies the group's keys one after another; one
    // pass gives the same text whenever the proof holds for the group.
    std::optional<std::string> fast;
    if (!group.front().placeholder.empty()) fast = restore_in_one_pass(working, group);
    if (fast) {
      working = std::move(*fast);
    } else {
      working = restore_sequentially(working, group);
    }
    first = last;
  }
  return working;
}

std::string deanonymize_text(std::string_view text, std::span<const MappingEntry> mapping) {
  const std::vector<MappingEntry> keys = distinct_keys(mapping);
  if (keys.empty()) return std::string(text);
  if (auto fast = restore_in_one_pass(text, keys)) return std::move(*fast);
  return restore_by_length(text, keys);
}

std::string Anonymizer::deanonymize(std::string_view text,
                                    std::span<const MappingEntry> mapping) const {
  return deanonymize_text(text, mapping);
}

}  // namespace textveil
