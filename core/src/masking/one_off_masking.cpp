// A one-off call's masking: the known values are the ones detected in this
// text, so a value glued to letters is masked as well, unless every entity
// of it was a term's whole-word match. Since inserted
// placeholders are never searched again, no value can break one, and no
// value can be split by another: restoring the result with its mapping
// gives back the input.
#include "masking/one_off_masking.hpp"

#include <algorithm>
#include <string>

#include "heap_bytes.hpp"
#include "kept/kept_buffers.hpp"
#include "literal/growing_literal_index.hpp"
#include "masking/keyed_placeholders.hpp"
#include "masking/known_values.hpp"
#include "masking/mask_walk.hpp"
#include "masking/placeholder_labels.hpp"
#include "masking/placeholder_numbers.hpp"
#include "random/uuid.hpp"
#include "replacement_growth.hpp"
#include "textveil/thread_scratch.hpp"

namespace textveil::masking {

namespace {

// How far ahead of its look-up a value's slot is fetched.
constexpr std::size_t kValuesAhead = 8;

// Kept by the thread for its next call (textveil/thread_scratch.hpp).
struct DistinctValues {
  std::vector<std::uint32_t> first_entity;     // per value, in order of first occurrence
  std::vector<std::uint32_t> value_of_entity;  // index into first_entity
  std::vector<bool> whole_words_only;          // per value: only terms' whole-word matches gave it

  void clear() noexcept {
    first_entity.clear();
    value_of_entity.clear();
    whole_words_only.clear();
  }
  std::size_t memory_bytes() const noexcept {
    return heap_bytes(first_entity) + heap_bytes(value_of_entity) + whole_words_only.capacity() / 8;
  }
};

// Into `d`, empty. Also the searcher of the text between entities: an
// index that holds exactly these values, whatever their number or length.
void distinct_values(std::string_view text, const DetectedSpans& detected, literal::GrowingLiteralIndex& index,
                     DistinctValues& d) {
  const std::vector<EntitySpan>& entities = detected.entities;
  d.value_of_entity.reserve(entities.size());
  // Most values of a text are distinct; one that repeats wastes little.
  index.reserve(entities.size());
  for (std::size_t i = 0; i < entities.size(); ++i) {
    if (i + kValuesAhead < entities.size()) index.prefetch(entities[i + kValuesAhead].text_in(text));
    const std::string_view v = entities[i].text_in(text);
    const auto [value, added] = index.find_or_add(v, static_cast<std::uint32_t>(d.first_entity.size()));
    if (added) {
      d.first_entity.push_back(static_cast<std::uint32_t>(i));
      d.whole_words_only.push_back(true);
    }
    if (!detected.whole_words_only(entities[i])) d.whole_words_only[value] = false;
    d.value_of_entity.push_back(value);
  }
}

// Numbered from 1 per label, past the numbers the text holds.
void number_placeholders(std::string_view text, const DetectedSpans& detected, const DistinctValues& d,
                         SpanLabels& span_labels, StringList& out) {
  std::vector<std::string_view> labels;
  for (const std::uint32_t i : d.first_entity) {
    const std::string_view label = span_labels.of(detected.entities[i]);
    if (std::find(labels.begin(), labels.end(), label) == labels.end()) labels.push_back(label);
  }
  PlaceholderNumbers numbers;
  numbers.take_occurrences(text, labels);
  for (const std::uint32_t i : d.first_entity) {
    out.push_back(numbers.next_placeholder(span_labels.of(detected.entities[i])));
  }
}

// Derived from each value, stepping past any the text already holds.
void derive_placeholders(std::string_view text, const DetectedSpans& detected, const DistinctValues& d,
                         SpanLabels& span_labels, const KeyedPlaceholders& keyed, StringList& out) {
  const HexTailsInTexts in_text({text});
  for (const std::uint32_t i : d.first_entity) {
    const EntitySpan& e = detected.entities[i];
    std::uint32_t counter = 0;
    out.push_back(derive_placeholder(keyed, in_text, span_labels.of(e), e.text_in(text), counter));
  }
}

// Each type's label is upper-cased once, by its index.
void make_placeholders(std::string_view text, const DetectedSpans& detected, const DistinctValues& d,
                       PlaceholderLabels& labels, PlaceholderMaking making, StringList& out) {
  SpanLabels span_labels(detected, labels);
  std::size_t bytes = 0;
  for (const std::uint32_t i : d.first_entity) {
    bytes += span_labels.of(detected.entities[i]).size() + 1 + random::kUuidHexLength;
  }
  out.reserve(d.first_entity.size(), bytes);
  if (making.style == PlaceholderStyle::Numbered) return number_placeholders(text, detected, d, span_labels, out);
  if (making.style == PlaceholderStyle::Derived) {
    return derive_placeholders(text, detected, d, span_labels, *making.keyed, out);
  }
  random::UuidHexDraws uuids;
  for (std::size_t k = 0; k < d.first_entity.size(); ++k) {
    const EntitySpan& e = detected.entities[d.first_entity[k]];
    out.push_back({span_labels.of(e), "_", uuids.next(d.first_entity.size() - k)});
  }
}

}  // namespace

std::optional<EngineError> mask_once(const EntityDetector& detector, std::string_view text,
                                     const CustomEntities* custom_entities, std::size_t max_output_bytes,
                                     CompactAnonymizationResult& result, KeptBuffers* kept, PlaceholderMaking making) {
  result.clear();
  if (text.empty()) return std::nullopt;

  PlaceholderLabels labels;
  if (auto error = detector.detect_spans_into(
          text, custom_entities,
          DetectionLimits{0, max_output_bytes,
                          [&](const EntityType& type) { return labels.shortest_made_size(type, making.style); }},
          result.detected)) {
    return error;
  }
  const std::vector<EntitySpan>& entities = result.detected.entities;
  if (entities.empty()) {
    if (text.size() > max_output_bytes) return output_too_large(max_output_bytes);
    result.anonymized_text.assign(text);
    return std::nullopt;
  }
  const ThreadScratch<DistinctValues> scratch;
  DistinctValues& d = *scratch;
  {
    literal::GrowingLiteralIndex index;
    distinct_values(text, result.detected, index, d);
    make_placeholders(text, result.detected, d, labels, making, result.placeholders);

    const KnownValues known{index, text, [&](std::uint32_t id) { return d.whole_words_only[id]; }};
    const StringList& placeholders = result.placeholders;
    const auto placeholder_of = [&](std::size_t id) { return placeholders[id]; };
    const auto placeholder_of_entity = [&](std::size_t i) { return placeholders[d.value_of_entity[i]]; };
    ReplacementGrowth growth;
    for (std::size_t i = 0; i < d.first_entity.size(); ++i) {
      growth.add(entities[d.first_entity[i]].text_in(text).size(), placeholders[i].size());
    }
    if (growth.bound(text.size()) > max_output_bytes &&
        masked_size(text, entities, placeholder_of_entity, known, placeholder_of) > max_output_bytes) {
      return output_too_large(max_output_bytes);
    }
    const auto mask_gap = [&](std::string& out, std::string_view gap) {
      append_masked_gap(out, gap, known, placeholder_of);
    };
    const std::size_t size = size_with_entities_masked(text, entities, placeholder_of_entity);
    // A large text goes into room the instance kept; a small one into the
    // capacity the thread's result already has.
    std::string room = kept != nullptr && masked_room(size) >= KeptBuffers::kSmallest
                           ? kept->take_string(masked_room(size))
                           : std::move(result.anonymized_text);
    result.anonymized_text = mask_entities(text, entities, placeholder_of_entity, mask_gap, size, 0, std::move(room));
  }  // the index goes before the values are copied out

  std::size_t value_bytes = 0;
  for (const std::uint32_t i : d.first_entity) value_bytes += entities[i].end - entities[i].start;
  result.values.reserve(d.first_entity.size(), value_bytes);
  for (const std::uint32_t i : d.first_entity) result.values.push_back(entities[i].text_in(text));
  result.mapping_index.swap(d.value_of_entity);
  return std::nullopt;
}

}  // namespace textveil::masking
