/*
 * Replaces keys in a text by their values, in one pass where that is proved to equal applying the
 * keys one after another, and otherwise one key length at a time. The constructor settles the
 * entries, the searcher over them and the key set's half of the proof, and the const methods then
 * only read these. A caller asks one_pass_possible_in before using the one-pass methods, and takes
 * restore_by_rule when the answer is no. That path goes through restore_by_length_within, which
 * builds a smaller CompiledKeys for each length and tries the one pass again there.
 */
#include "restoring/compiled_keys.hpp"

#include <algorithm>
#include <functional>

#include "heap_bytes.hpp"
#include "literal/flat_id_table.hpp"
#include "restoring/sequential_rule.hpp"
#include "textveil/engine_error.hpp"

namespace textveil::restoring {

std::vector<MappingEntry> distinct_keys(Mapping mapping) {
  // Views into `mapping` are taken before anything is moved out of it.
  literal::ViewIdTable first_of;
  // Indexed by a key's first appearance, this holds its last one. For A=1, B=2, A=3 it ends as {2,
  // 1, 0} with entry 2 not marked first, so the result is A=3, B=2.
  std::vector<std::uint32_t> value_from(mapping.size());
  std::vector<bool> is_first(mapping.size(), false);
  for (std::uint32_t i = 0; i < mapping.size(); ++i) {
    const auto [first, is_new] = first_of.find_or_insert(mapping[i].placeholder, i);
    is_first[i] = is_new;
    value_from[first] = i;
  }
  std::vector<MappingEntry> out;
  out.reserve(first_of.size());
  for (std::uint32_t i = 0; i < mapping.size(); ++i) {
    if (!is_first[i]) continue;
    // Each value index belongs to one key only, so no value is moved from twice.
    out.push_back(MappingEntry{std::move(mapping[i].placeholder), std::move(mapping[value_from[i]].value)});
  }
  return out;
}

namespace {

std::vector<std::string_view> keys_of(const std::vector<MappingEntry>& entries) {
  std::vector<std::string_view> keys;
  keys.reserve(entries.size());
  for (const MappingEntry& e : entries) keys.push_back(e.placeholder);
  return keys;
}

}  // namespace

CompiledKeys::CompiledKeys(Mapping mapping, Use use) {
  // What masking returns: placeholder-shaped keys with tails of their own,
  // distinct by that alone, so no pass hashes every key to find repeats.
  entries_ = std::move(mapping);
  searcher_ = literal::LiteralSearcher::for_placeholder_keys(keys_of(entries_));
  // Entry positions serve as the searcher's ids, so repeats must go before the general searcher is
  // built, and entries_ must keep its order from then on.
  if (!searcher_) entries_ = distinct_keys(std::move(entries_));
  for (const MappingEntry& e : entries_) {
    growth_.add(e.placeholder.size(), e.value.size());
    entry_bytes_ += heap_bytes(e.placeholder) + heap_bytes(e.value);
  }
  if (entries_.empty()) {
    one_pass_possible_ = true;  // nothing to replace
    return;
  }
  std::vector<std::string_view> keys;  // only where the keys are not found by their shape
  if (!searcher_) {
    keys = keys_of(entries_);
    // An empty key leaves searcher_ unset and one_pass_possible_ false, which sends callers to the
    // sequential rule. With sorted_keys_ also empty, pending_key_prefix then returns 0.
    if (std::any_of(keys.begin(), keys.end(), [](std::string_view k) { return k.empty(); })) return;
    searcher_.emplace(keys, literal::LiteralSearcher::Question::LeftmostLongest);
  }
  shaped_ = searcher_->placeholder_keys();
  one_pass_possible_ = !searcher_->visit([](const auto& view) { return view.keys_overlap(); });
  if (shaped_) return;
  if (use == Use::Stream) {
    // These are views into the strings of entries_, which must therefore stay unchanged while this
    // object lives.
    sorted_keys_ = keys;
    std::sort(sorted_keys_.begin(), sorted_keys_.end());
    for (std::string_view k : keys) sorted_longest_ = std::max(sorted_longest_, k.size());
  }
}

std::size_t CompiledKeys::memory_bytes() const noexcept {
  return sizeof(CompiledKeys) + heap_bytes(entries_) + entry_bytes_ + (searcher_ ? searcher_->memory_bytes() : 0) +
         heap_bytes(sorted_keys_);
}

bool CompiledKeys::one_pass_possible_in(std::string_view text) const {
  return one_pass_possible_ || (shaped_ && shaped_->one_pass_holds_in(text));
}

namespace {

struct EntryValues {
  const std::vector<MappingEntry>& entries;
  std::string_view operator()(std::size_t id) const { return entries[id].value; }
  void prefetch(std::size_t id) const noexcept { __builtin_prefetch(&entries[id].value); }
};

}  // namespace

OnePassResult CompiledKeys::restore_once(std::string_view text, ValueEscape escape, std::string out) const {
  // Checked first because an empty mapping may have no searcher to visit.
  if (entries_.empty()) return OnePassResult{std::string(text), {}, true};
  const EntryValues value_of{entries_};
  return with_value_writer(escape, [&](const auto& writer) {
    return searcher_->visit(
        [&](const auto& keys) { return restoring::restore_once(text, keys, value_of, writer, std::move(out)); });
  });
}

std::size_t CompiledKeys::restored_size_once(std::string_view text, std::size_t limit, ValueEscape escape) const {
  const std::size_t bound = growth_.bound(text.size(), escape);
  // A bound within the limit is returned as it is, without scanning the text, so the result may
  // exceed the real size and serves only for comparison with `limit`.
  if (bound <= limit || entries_.empty()) return bound;
  const auto value_of = [this](std::size_t id) -> std::string_view { return entries_[id].value; };
  return with_value_writer(escape, [&](const auto& writer) {
    return searcher_->visit([&](const auto& keys) { return restoring::restored_size(text, keys, value_of, writer); });
  });
}

std::optional<std::string> CompiledKeys::restore_by_rule(std::string_view text, std::size_t limit,
                                                         ValueEscape escape) const {
  if (escape == ValueEscape::None) return restore_by_length_within(text, entries_, limit);
  // Escaping works on a copy, since entries_ must keep the raw values for calls with another
  // escape.
  Mapping escaped(entries_.begin(), entries_.end());
  escape_values(escaped, escape);
  return restore_by_length_within(text, escaped, limit);
}

std::size_t CompiledKeys::pending_key_prefix(std::string_view text) const {
  if (shaped_) return shaped_->pending_key_prefix(text);
  // Keys compiled for a single restore were not sorted: hold everything.
  if (sorted_keys_.empty()) return entries_.empty() ? text.size() : 0;
  const std::size_t longest = sorted_longest_;
  // A key cut off by the end of the text shows at most longest - 1 of its bytes. With a longest
  // key of 5 and a text of 12, the scan starts at 8 and tries suffixes of 4 down to 1 bytes.
  const std::size_t first = text.size() >= longest ? text.size() - longest + 1 : 0;
  for (std::size_t s = first; s < text.size(); ++s) {
    // A key longer than the suffix that starts with it sorts first among
    // the keys at or after the suffix.
    const std::string_view suffix = text.substr(s);
    const auto it = std::lower_bound(sorted_keys_.begin(), sorted_keys_.end(), suffix);
    if (it != sorted_keys_.end() && it->size() > suffix.size() && it->starts_with(suffix)) return s;
  }
  return text.size();
}

}  // namespace textveil::restoring

namespace textveil {

// Each length's keys as one compiled set, where the proof holds for them.
std::optional<std::string> restore_by_length_within(std::string_view text, std::span<const MappingEntry> mapping,
                                                    std::size_t limit) {
  const std::vector<const MappingEntry*> order = restoring::longest_key_first(mapping);
  if (text.size() > limit) return std::nullopt;
  std::string working(text);
  // Lengths must be finished in turn, because a shorter key may occur in a value just inserted.
  // With abc=xde and de=1, the text "abc" becomes "xde" and then "x1".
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
      // The proof is asked first because measuring needs a searcher, and the size is known before
      // any output is built.
      if (keys.one_pass_possible_in(working) && keys.restored_size_once(working, limit, ValueEscape::None) <= limit) {
        restoring::OnePassResult r = keys.restore_once(working, ValueEscape::None, {});
        // An inexact pass is dropped, and the sequential rule below redoes the group from the
        // untouched `working`.
        if (r.exact) next = std::move(r.text);
      }
    }
    if (!next) next = restoring::restore_sequentially_within(working, group, limit);
    if (!next) return std::nullopt;
    working = std::move(*next);
    first = last;
  }
  return working;
}

std::string restore_by_length(std::string_view text, std::span<const MappingEntry> mapping) {
  // The dereference relies on kNoOutputLimit being a limit that no step's text exceeds.
  return *restore_by_length_within(text, mapping, kNoOutputLimit);
}

}  // namespace textveil
