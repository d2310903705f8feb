// Restoring. The sequential rule costs one scan per key, which a text with
// 100,000 placeholders cannot afford, so a single leftmost-longest pass is
// used whenever it provably gives the same text:
//   1. no key is empty or occurs inside another key;
//   2. no proper suffix of a key is a proper prefix of a key (so no two key
//      occurrences can overlap, and no occurrence can straddle one);
//   3. in the one-pass result, no key occurs across or inside an inserted
//      value.
// Keys shaped like placeholders are found by their shape, which also
// proves 1 and 2 (literal/placeholder_keys.hpp); other keys in few lengths
// are looked up by length in hash tables, many lengths take an Aho–Corasick
// automaton (restoring/compiled_keys.hpp).
// Under 1 and 2 each sequential step replaces exactly the original
// occurrences of its key, and a new occurrence made by an inserted value
// could only consist of text and values, which would show in the one-pass
// result; 3 rules that out. Placeholders from masking pass 1 and 2 unless a
// custom label holds a hex digit ("1_…" can begin where another
// placeholder's hex ends); then the text decides: where no occurrences
// overlap and none stands where a key could form across it (see
// PlaceholderKeys::one_pass_holds_in), 1 and 2 hold for what it holds. When the proof fails for the whole mapping, the
// keys are taken one length at a time, as the rule does, and each length's
// keys in one pass where the proof holds for them alone; only a length
// that fails it too takes one scan per key.
#include <algorithm>
#include <optional>
#include <unordered_map>

#include "restoring/restore.hpp"
#include "restoring/compiled_keys.hpp"
#include "textveil/anonymizer.hpp"
#include "unicode/utf8.hpp"

namespace textveil {

namespace {

// The size of `text` after `count` pieces of `removed` bytes each are
// replaced by `added` bytes each, if it is at most `limit`.
std::optional<std::size_t> size_after(std::size_t text, std::size_t count, std::size_t removed, std::size_t added,
                                      std::size_t limit) {
  const std::size_t kept = text - count * removed;
  if (added != 0 && count > (limit - std::min(kept, limit)) / added) return std::nullopt;
  const std::size_t size = kept + count * added;
  if (size > limit) return std::nullopt;
  return size;
}

std::optional<std::string> replace_all(std::string_view text, std::string_view key, std::string_view value,
                                       std::size_t limit) {
  std::size_t count = 0;
  for (std::size_t hit = text.find(key); hit != std::string_view::npos; hit = text.find(key, hit + key.size())) ++count;
  const auto size = size_after(text.size(), count, key.size(), value.size(), limit);
  if (!size) return std::nullopt;
  std::string out;
  out.reserve(*size);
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

std::optional<std::string> insert_everywhere(std::string_view text, std::string_view value, std::size_t limit) {
  std::size_t characters = 0;
  for (std::size_t pos = 0; pos < text.size(); pos += unicode::utf8_unit_length(text, pos)) ++characters;
  const auto size = size_after(text.size(), characters + 1, 0, value.size(), limit);
  if (!size) return std::nullopt;
  std::string out;
  out.reserve(*size);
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

std::vector<const MappingEntry*> longest_key_first(std::span<const MappingEntry> mapping) {
  std::vector<const MappingEntry*> order;
  order.reserve(mapping.size());
  for (const MappingEntry& e : mapping) order.push_back(&e);
  std::stable_sort(order.begin(), order.end(), [](const MappingEntry* a, const MappingEntry* b) {
    return a->placeholder.size() > b->placeholder.size();
  });
  return order;
}

std::optional<std::string> restore_sequentially_within(std::string_view text,
                                                       std::span<const MappingEntry* const> order,
                                                       std::size_t limit) {
  if (text.size() > limit) return std::nullopt;
  std::string working(text);
  for (const MappingEntry* e : order) {
    auto next = e->placeholder.empty() ? insert_everywhere(working, e->value, limit)
                                       : replace_all(working, e->placeholder, e->value, limit);
    if (!next) return std::nullopt;
    working = std::move(*next);
  }
  return working;
}

}  // namespace

std::string restore_sequentially(std::string_view text, std::span<const MappingEntry> mapping) {
  return *restore_sequentially_within(text, longest_key_first(mapping), kNoOutputLimit);
}

std::optional<std::string> restore_in_one_pass(std::string_view text,
                                               std::span<const MappingEntry> mapping) {
  const restoring::CompiledKeys keys(Mapping(mapping.begin(), mapping.end()), restoring::CompiledKeys::Use::Restore);
  if (!keys.one_pass_possible_in(text)) return std::nullopt;
  restoring::OnePassResult r = keys.restore_once(text);
  if (!r.exact) return std::nullopt;
  return std::move(r.text);
}

std::optional<std::string> restore_by_length_within(std::string_view text, std::span<const MappingEntry> mapping,
                                                    std::size_t limit) {
  const std::vector<const MappingEntry*> order = longest_key_first(mapping);
  if (text.size() > limit) return std::nullopt;
  std::string working(text);
  for (std::size_t first = 0; first < order.size();) {
    std::size_t last = first;
    while (last < order.size() && order[last]->placeholder.size() == order[first]->placeholder.size()) ++last;
    const std::span<const MappingEntry* const> group(order.data() + first, last - first);
    // The sequential rule applies the group's keys one after another; one
    // pass gives the same text whenever the proof holds for the group.
    std::optional<std::string> next;
    if (!group.front()->placeholder.empty()) {
      Mapping entries;
      for (const MappingEntry* e : group) entries.push_back(*e);
      const restoring::CompiledKeys keys(std::move(entries), restoring::CompiledKeys::Use::Restore);
      if (keys.one_pass_possible_in(working) && keys.restored_size_once(working, limit) <= limit) {
        restoring::OnePassResult r = keys.restore_once(working);
        if (r.exact) next = std::move(r.text);
      }
    }
    if (!next) next = restore_sequentially_within(working, group, limit);
    if (!next) return std::nullopt;
    working = std::move(*next);
    first = last;
  }
  return working;
}

std::string restore_by_length(std::string_view text, std::span<const MappingEntry> mapping) {
  return *restore_by_length_within(text, mapping, kNoOutputLimit);
}

std::string restore_text(std::string_view text, std::span<const MappingEntry> mapping) {
  return restore_text(text, Mapping(mapping.begin(), mapping.end()));
}

std::string restore_text(std::string_view text, Mapping&& mapping) {
  return *restoring::CompiledKeys(std::move(mapping), restoring::CompiledKeys::Use::Restore).restore(text, kNoOutputLimit);
}

}  // namespace textveil
