// The masking walk shared by one-off calls and sessions: each detected
// entity replaced at its own position, and in the text between entities
// every occurrence of a known value replaced too (leftmost, longest value
// first). Inserted placeholders are never searched again.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "huge_pages.hpp"
#include "textveil/detector.hpp"

namespace textveil {

// The size of `text` with each entity replaced by its placeholder: the
// masked size, unless known values occur between entities too (rare).
// `from`: where the masked text begins (entities start at or after it).
template <class Entities, class PlaceholderOfEntity>
std::size_t size_with_entities_masked(std::string_view text, const Entities& entities,
                                      PlaceholderOfEntity&& placeholder_of_entity, std::size_t from = 0) {
  std::size_t size = text.size() - from;
  for (std::size_t i = 0; i < entities.size(); ++i) {
    size = size - (entities[i].end - entities[i].start) + placeholder_of_entity(i).size();
  }
  return size;
}

// The room reserved for a masked text of `expected_size`: a little more,
// for known values between entities.
inline std::size_t masked_room(std::size_t expected_size) noexcept { return expected_size + expected_size / 64; }

// `placeholder_of_entity(i)` names entity i's placeholder; `mask_gap(out,
// gap)` appends a gap with its known values replaced. `expected_size`
// (size_with_entities_masked) is reserved at once: growing by doubling
// would hold the old and the new buffer together at the peak. `out`: an
// empty buffer to write into, its room kept from an earlier call.
template <class Entities, class PlaceholderOfEntity, class MaskGap>
std::string mask_entities(std::string_view text, const Entities& entities, PlaceholderOfEntity&& placeholder_of_entity,
                          MaskGap&& mask_gap, std::size_t expected_size, std::size_t from = 0, std::string out = {}) {
  reserve_large(out, masked_room(expected_size));
  std::size_t pos = from;
  for (std::size_t i = 0; i < entities.size(); ++i) {
    const auto& e = entities[i];
    mask_gap(out, text.substr(pos, e.start - pos));
    out += placeholder_of_entity(i);
    pos = e.end;
  }
  mask_gap(out, text.substr(pos));
  return out;
}

// Appends `gap` with every leftmost-longest occurrence found by `searcher`
// replaced by `placeholder_of(id)`.
template <class Searcher, class PlaceholderOf>
void append_masked_gap(std::string& out, std::string_view gap, const Searcher& searcher,
                       PlaceholderOf&& placeholder_of) {
  std::size_t copied = 0;
  searcher.for_each_leftmost_longest(gap, [&](std::size_t id, std::size_t s, std::size_t e) {
    out.append(gap, copied, s - copied);
    out += placeholder_of(id);
    copied = e;
  });
  out.append(gap, copied);
}

// The size mask_entities would give with `searcher` finding the known
// values between entities, without building it.
template <class Entities, class PlaceholderOfEntity, class Searcher, class PlaceholderOf>
std::size_t masked_size(std::string_view text, const Entities& entities, PlaceholderOfEntity&& placeholder_of_entity,
                        const Searcher& searcher, PlaceholderOf&& placeholder_of, std::size_t from = 0) {
  std::size_t size = size_with_entities_masked(text, entities, placeholder_of_entity, from);
  const auto count_gap = [&](std::string_view gap) {
    searcher.for_each_leftmost_longest(
        gap, [&](std::size_t id, std::size_t s, std::size_t e) { size = size - (e - s) + placeholder_of(id).size(); });
  };
  std::size_t pos = from;
  for (const auto& e : entities) {
    count_gap(text.substr(pos, e.start - pos));
    pos = e.end;
  }
  count_gap(text.substr(pos));
  return size;
}

}  // namespace textveil
