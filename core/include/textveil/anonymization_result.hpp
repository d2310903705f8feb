// What masking a text gives: the masked text, the mapping back, and the
// entities found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "textveil/detector.hpp"
#include "textveil/mapping.hpp"
#include "textveil/string_list.hpp"

namespace textveil {

struct AnonymizationResult {
  std::string anonymized_text;
  Mapping mapping;
  std::vector<DetectedEntity> entities;      // offsets into the input text
  std::vector<std::uint32_t> mapping_index;  // per entity: where its value is in `mapping`
};

// The same result without a string per entity or mapping entry, for a
// caller that converts results anyway (the binding): three allocations
// for all values and placeholders instead of two per value and one per
// entity.
struct CompactAnonymizationResult {
  std::string anonymized_text;
  StringList placeholders;  // the mapping: placeholders[i] stands for values[i]
  StringList values;
  DetectedSpans detected;                    // offsets into the input text
  std::vector<std::uint32_t> mapping_index;  // per entity: the index of its value

  AnonymizationResult expanded() &&;
};

// Masking the strings of one document together: one mapping for all of
// them, each string masked on its own.
struct DocumentMaskingResult {
  // anonymized_text: the masked strings one after another; the entities'
  // offsets are into their own input string.
  CompactAnonymizationResult masked;
  std::vector<std::size_t> masked_ends;         // per string: where it ends in masked.anonymized_text
  std::vector<std::uint32_t> string_of_entity;  // per entity: the index of its string
};

}  // namespace textveil
