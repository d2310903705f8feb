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

  // Empty, keeping the capacity, for the next call to reuse.
  void clear() noexcept {
    anonymized_text.clear();
    placeholders.clear();
    values.clear();
    detected.types.clear();
    detected.entities.clear();
    detected.pattern_types = 0;
    detected.terms_whole_words = false;
    mapping_index.clear();
  }
  std::size_t memory_bytes() const noexcept {
    return anonymized_text.capacity() + placeholders.memory_bytes() + values.memory_bytes() +
           detected.types.capacity() * sizeof(EntityType) + detected.entities.capacity() * sizeof(EntitySpan) +
           mapping_index.capacity() * sizeof(std::uint32_t);
  }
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
