// What masking a text gives: the masked text, the mapping back, and the
// entities found.
#pragma once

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

}  // namespace textveil
