// One leftmost-longest pass of a key set over a text, and whether its result
// is provably the sequential rule's (see restoring/restore.cpp): no key occurrence
// in the result may touch an inserted value.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "huge_pages.hpp"

namespace textveil::restoring {

// An inserted value: [text_start, text_end) in the input, replaced by
// [out_start, out_end) in the result.
struct InsertedValue {
  std::size_t text_start;
  std::size_t text_end;
  std::size_t out_start;
  std::size_t out_end;
};

struct OnePassResult {
  std::string text;
  std::vector<InsertedValue> inserted;  // in order, disjoint
  bool exact = true;
};

// `value_of(id)` gives the value of key `id`, which `writer` writes in its
// place (restoring/value_writer.hpp). The key set must not overlap
// (keys.keys_overlap() false).
// A value_of that can start fetching a value before it is asked for it.
template <class ValueOf>
concept PrefetchingValues = requires(const ValueOf& v, std::size_t id) {
  v.prefetch(id);
};

// `out`: an empty buffer to write into.
template <class Keys, class ValueOf, class Writer>
OnePassResult restore_once(std::string_view text, const Keys& keys, const ValueOf& value_of, const Writer& writer,
                           std::string out = {}) {
  OnePassResult r;
  r.text = std::move(out);
  reserve_large(r.text, text.size());
  std::size_t copied = 0;
  struct Occurrence {
    std::size_t id, start, end;
  };
  const auto write = [&](const Occurrence& o) {
    r.text.append(text, copied, o.start - copied);
    const std::size_t at = r.text.size();
    writer.append(r.text, value_of(o.id));
    r.inserted.push_back(InsertedValue{o.start, o.end, at, r.text.size()});
    copied = o.end;
  };
  // With many keys each value is a cache miss of its own: it is fetched
  // when its key is found and written kAhead keys later, so the misses
  // overlap. Occurrences come in text order and are written in it.
  constexpr std::size_t kAhead = 8;
  std::array<Occurrence, kAhead> pending;
  std::size_t found = 0;
  keys.leftmost_longest(text, [&](std::size_t id, std::size_t s, std::size_t e) {
    if constexpr (PrefetchingValues<ValueOf>) {
      value_of.prefetch(id);
      Occurrence& slot = pending[found++ % kAhead];
      if (found > kAhead) write(slot);
      slot = Occurrence{id, s, e};
    } else {
      write(Occurrence{id, s, e});
    }
  });
  for (std::size_t i = found > kAhead ? found - kAhead : 0; i < found; ++i) write(pending[i % kAhead]);
  r.text.append(text, copied);
  if (r.inserted.empty()) return r;

  // An occurrence [s, e) touches an inserted value [a, b) if they share a
  // byte, or, for an empty value, if it spans the joint: both are a < e and
  // b > s. Values are sorted and disjoint, so the first with b > s decides.
  keys.every_occurrence(r.text, [&](std::size_t, std::size_t s, std::size_t e) {
    auto it = std::upper_bound(r.inserted.begin(), r.inserted.end(), s,
                               [](std::size_t v, const InsertedValue& iv) { return v < iv.out_end; });
    if (it != r.inserted.end() && it->out_start < e) r.exact = false;
  });
  return r;
}

// The size restore_once's text would have, without building it.
template <class Keys, class ValueOf, class Writer>
std::size_t restored_size(std::string_view text, const Keys& keys, const ValueOf& value_of, const Writer& writer) {
  std::size_t size = text.size();
  keys.leftmost_longest(
      text, [&](std::size_t id, std::size_t s, std::size_t e) { size = size - (e - s) + writer.size(value_of(id)); });
  return size;
}

}  // namespace textveil::restoring
