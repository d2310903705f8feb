// The masking walk shared by one-off calls and sessions: each detected
// entity replaced at its own position, and in the text between entities
// every occurrence of a known value replaced too (leftmost, longest value
// first). Inserted placeholders are never searched again.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "textveil/detector.hpp"

namespace textveil {

// Placeholders are the type's label upper-cased, '_', and 32 random hex
// digits; the label is upper-cased once per distinct label.
class PlaceholderMaker {
 public:
  std::string make(const EntityType& type, std::string_view hex);

 private:
  std::unordered_map<std::string, std::string> upper_labels_;
};

// `placeholder_of_entity(i)` names entity i's placeholder; `mask_gap(out,
// gap)` appends a gap with its known values replaced.
template <class PlaceholderOfEntity, class MaskGap>
std::string mask_entities(std::string_view text, const std::vector<DetectedEntity>& entities,
                          PlaceholderOfEntity&& placeholder_of_entity, MaskGap&& mask_gap) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  std::size_t pos = 0;
  for (std::size_t i = 0; i < entities.size(); ++i) {
    const DetectedEntity& e = entities[i];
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
template <class PlaceholderOfEntity, class Searcher, class PlaceholderOf>
std::size_t masked_size(std::string_view text, const std::vector<DetectedEntity>& entities,
                        PlaceholderOfEntity&& placeholder_of_entity, const Searcher& searcher,
                        PlaceholderOf&& placeholder_of) {
  std::size_t size = text.size();
  std::size_t pos = 0;
  const auto count_gap = [&](std::string_view gap) {
    searcher.for_each_leftmost_longest(gap, [&](std::size_t id, std::size_t s, std::size_t e) {
      size = size - (e - s) + placeholder_of(id).size();
    });
  };
  for (std::size_t i = 0; i < entities.size(); ++i) {
    const DetectedEntity& e = entities[i];
    count_gap(text.substr(pos, e.start - pos));
    size = size - (e.end - e.start) + placeholder_of_entity(i).size();
    pos = e.end;
  }
  count_gap(text.substr(pos));
  return size;
}

// What no masked text of `text_bytes` can exceed when values have at least
// `shortest_value` bytes and a placeholder is at most `most_growth` bytes
// longer than its value; saturates.
inline std::size_t masked_size_bound(std::size_t text_bytes, std::size_t shortest_value, std::size_t most_growth) {
  const std::size_t occurrences = shortest_value == 0 ? text_bytes : text_bytes / shortest_value;
  if (most_growth != 0 && occurrences > (static_cast<std::size_t>(-1) - text_bytes) / most_growth) {
    return static_cast<std::size_t>(-1);
  }
  return text_bytes + occurrences * most_growth;
}

}  // namespace textveil
