// One leftmost-longest pass of a key set over a text, and whether its result
// is provably the sequential rule's (see restoring/restore.cpp): no key occurrence
// in the result may touch an inserted value.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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
template <class Keys, class ValueOf, class Writer>
OnePassResult restore_once(std::string_view text, const Keys& keys, const ValueOf& value_of, const Writer& writer) {
  OnePassResult r;
  r.text.reserve(text.size());
  std::size_t copied = 0;
  keys.leftmost_longest(text, [&](std::size_t id, std::size_t s, std::size_t e) {
    r.text.append(text, copied, s - copied);
    const std::size_t at = r.text.size();
    writer.append(r.text, value_of(id));
    r.inserted.push_back(InsertedValue{s, e, at, r.text.size()});
    copied = e;
  });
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
