// Masking in one pass over the input. Each detected entity is replaced at
// its own position; in the text between entities, every other occurrence of
// a detected value is replaced too (leftmost, longest value first), so a
// value glued to letters is masked as well. Inserted placeholders are never
// searched again, so no value can break one, and no value can be split by
// another: restoring the result with its mapping gives back the input.
#include <optional>
#include <string>
#include <unordered_map>

#include "literal/aho_corasick.hpp"
#include "literal/prefix_index.hpp"
#include "random/uuid.hpp"
#include "textveil/anonymizer.hpp"
#include "unicode/unicode.hpp"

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

DistinctValues distinct_values(std::string_view text, const std::vector<DetectedEntity>& entities) {
  DistinctValues d;
  std::unordered_map<std::string_view, std::uint32_t> index;
  d.value_of_entity.reserve(entities.size());
  for (const DetectedEntity& e : entities) {
    const std::string_view v = text.substr(e.start, e.end - e.start);
    auto [it, inserted] = index.try_emplace(v, static_cast<std::uint32_t>(d.values.size()));
    if (inserted) {
      d.values.push_back(v);
      d.type_of_value.push_back(&e.entity_type);
    }
    d.value_of_entity.push_back(it->second);
  }
  return d;
}

std::vector<std::string> make_placeholders(const DistinctValues& d) {
  std::string hex;
  random::append_random_uuid_v4_hex(hex, d.values.size());
  std::unordered_map<std::string_view, std::string> upper_label;  // few distinct labels
  std::vector<std::string> out;
  out.reserve(d.values.size());
  for (std::size_t i = 0; i < d.values.size(); ++i) {
    const std::string_view label = type_label(*d.type_of_value[i]);
    auto it = upper_label.find(label);
    if (it == upper_label.end()) it = upper_label.emplace(label, unicode::to_upper_full(label)).first;
    std::string p;
    p.reserve(it->second.size() + 1 + random::kUuidHexLength);
    p += it->second;
    p += '_';
    p.append(hex, i * random::kUuidHexLength, random::kUuidHexLength);
    out.push_back(std::move(p));
  }
  return out;
}

}  // namespace

Result<AnonymizationResult, EngineError> Anonymizer::anonymize(
    std::string_view text, const CustomEntities* custom_entities) const {
  AnonymizationResult result;
  if (text.empty()) return result;

  result.entities = detector_.detect(text, custom_entities);
  if (result.entities.empty()) {
    result.anonymized_text.assign(text);
    return result;
  }
  const DistinctValues d = distinct_values(text, result.entities);
  std::vector<std::string> placeholders = make_placeholders(d);

  std::string& out = result.anonymized_text;
  out.reserve(text.size() + text.size() / 4);
  auto emit_gap = [&](std::string_view gap, const auto& searcher) {
    std::size_t copied = 0;
    searcher.for_each_leftmost_longest(gap, [&](std::size_t id, std::size_t s, std::size_t e) {
      out.append(gap, copied, s - copied);
      out += placeholders[id];
      copied = e;
    });
    out.append(gap, copied);
  };

  // The values of one call are usually long and distinct from their first
  // bytes on: a prefix index finds them without building an automaton.
  const literal::PrefixIndex index(d.values);
  std::optional<literal::AhoCorasick> automaton;
  if (!index.usable()) automaton.emplace(d.values);
  auto mask_gap = [&](std::size_t begin, std::size_t end) {
    const std::string_view gap = text.substr(begin, end - begin);
    if (automaton) {
      // Most gaps hold no value at all; the forward check is cheaper than
      // the leftmost-longest search.
      if (automaton->scan(gap).contains_pattern) {
        emit_gap(gap, *automaton);
      } else {
        out.append(gap);
      }
    } else {
      emit_gap(gap, index);
    }
  };

  std::size_t pos = 0;
  for (std::size_t i = 0; i < result.entities.size(); ++i) {
    const DetectedEntity& e = result.entities[i];
    mask_gap(pos, e.start);
    out += placeholders[d.value_of_entity[i]];
    pos = e.end;
  }
  mask_gap(pos, text.size());

  result.mapping.reserve(d.values.size());
  for (std::size_t i = 0; i < d.values.size(); ++i) {
    result.mapping.push_back(MappingEntry{std::move(placeholders[i]), std::string(d.values[i])});
  }
  return result;
}

}  // namespace textveil
