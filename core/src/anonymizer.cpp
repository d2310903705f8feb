// The Anonymizer: anonymize masks, deanonymize restores (restore.cpp).
// Masking is one pass over the input (masking.hpp), the known values being
// the ones detected in this text: a value glued to letters is masked as
// well. Since inserted placeholders are never searched again, no value can
// break one, and no value can be split by another: restoring the result
// with its mapping gives back the input.
#include <string>

#include "literal/growing_literal_index.hpp"
#include "masking.hpp"
#include "random/uuid.hpp"
#include "replacement_growth.hpp"
#include "restoring/compiled_keys.hpp"
#include "textveil/anonymizer.hpp"

namespace textveil {

Result<Anonymizer, EngineError> Anonymizer::create(std::span<const EntityType> types) {
  auto detector = EntityDetector::create(types);
  if (!detector) return failure(std::move(detector).error());
  return Anonymizer(std::move(detector).value());
}

namespace {

struct DistinctValues {
  std::vector<std::string_view> values;       // in order of first occurrence
  std::vector<std::uint32_t> value_of_entity;  // index into values
  std::vector<const EntityType*> type_of_value;
};

// Also the searcher of the text between entities: an index that holds
// exactly these values, whatever their number or length.
DistinctValues distinct_values(std::string_view text, const std::vector<DetectedEntity>& entities,
                               literal::GrowingLiteralIndex& index) {
  DistinctValues d;
  d.value_of_entity.reserve(entities.size());
  // Most values of a text are distinct; one that repeats wastes little.
  index.reserve(entities.size());
  for (const DetectedEntity& e : entities) {
    const std::string_view v = text.substr(e.start, e.end - e.start);
    const auto next = static_cast<std::uint32_t>(d.values.size());
    if (index.add(v, next)) {
      d.values.push_back(v);
      d.type_of_value.push_back(&e.entity_type);
      d.value_of_entity.push_back(next);
    } else {
      d.value_of_entity.push_back(index.find(v));
    }
  }
  return d;
}

std::vector<std::string> make_placeholders(const DistinctValues& d) {
  std::string hex;
  random::append_random_uuid_v4_hex(hex, d.values.size());
  PlaceholderMaker maker;
  std::vector<std::string> out;
  out.reserve(d.values.size());
  for (std::size_t i = 0; i < d.values.size(); ++i) {
    out.push_back(maker.make(*d.type_of_value[i],
                             std::string_view(hex).substr(i * random::kUuidHexLength, random::kUuidHexLength)));
  }
  return out;
}

}  // namespace

Result<AnonymizationResult, EngineError> Anonymizer::anonymize(std::string_view text,
                                                               const CustomEntities* custom_entities,
                                                               std::size_t max_output_bytes) const {
  AnonymizationResult result;
  if (text.empty()) return result;

  result.entities = detector_.detect(text, custom_entities);
  if (result.entities.empty()) {
    if (text.size() > max_output_bytes) return failure(output_too_large(max_output_bytes));
    result.anonymized_text.assign(text);
    return result;
  }
  literal::GrowingLiteralIndex index;
  DistinctValues d = distinct_values(text, result.entities, index);
  std::vector<std::string> placeholders = make_placeholders(d);

  const auto placeholder_of = [&](std::size_t id) -> const std::string& { return placeholders[id]; };
  const auto placeholder_of_entity = [&](std::size_t i) -> const std::string& {
    return placeholders[d.value_of_entity[i]];
  };
  ReplacementGrowth growth;
  for (std::size_t i = 0; i < d.values.size(); ++i) growth.add(d.values[i].size(), placeholders[i].size());
  if (growth.bound(text.size()) > max_output_bytes &&
      masked_size(text, result.entities, placeholder_of_entity, index, placeholder_of) > max_output_bytes) {
    return failure(output_too_large(max_output_bytes));
  }
  const auto mask_gap = [&](std::string& out, std::string_view gap) {
    append_masked_gap(out, gap, index, placeholder_of);
  };
  result.anonymized_text = mask_entities(text, result.entities, placeholder_of_entity, mask_gap,
                                         size_with_entities_masked(text, result.entities, placeholder_of_entity));

  result.mapping.reserve(d.values.size());
  for (std::size_t i = 0; i < d.values.size(); ++i) {
    result.mapping.push_back(MappingEntry{std::move(placeholders[i]), std::string(d.values[i])});
  }
  result.mapping_index = std::move(d.value_of_entity);
  return result;
}

std::string Anonymizer::deanonymize(std::string_view text,
                                    std::span<const MappingEntry> mapping) const {
  return restore_text(text, mapping);
}

Result<std::string, EngineError> Anonymizer::deanonymize(std::string_view text, Mapping&& mapping,
                                                          std::size_t max_output_bytes) const {
  auto restored = restoring::CompiledKeys(std::move(mapping), restoring::CompiledKeys::Use::Restore)
                      .restore(text, max_output_bytes);
  if (!restored) return failure(output_too_large(max_output_bytes));
  return std::move(*restored);
}

}  // namespace textveil
