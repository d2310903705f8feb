// The engine object: masks texts with placeholders and restores them.
// Its methods carry the package's names (anonymize, deanonymize); inside
// the engine the two operations are masking and restoring.
#pragma once

#include <cstdint>
#include <optional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "textveil/anonymization_result.hpp"
#include "textveil/detector.hpp"
#include "textveil/engine_error.hpp"
#include "textveil/mapping.hpp"
#include "textveil/placeholder_style.hpp"
#include "textveil/result.hpp"

namespace textveil {

class KeptBuffers;
namespace masking {
class KeyedPlaceholders;
}

class Anonymizer {
 public:
  // `matching` is how the terms of every call, one-off, session or stream,
  // match.
  static Result<Anonymizer, EngineError> create(std::span<const EntityType> types, TermMatching matching = {});
  // With the opt-in detector (recognizers, the caller's patterns, how
  // terms match).
  static Result<Anonymizer, EngineError> create(const DetectorOptions& options);
  // With placeholders numbered, or derived with `placeholders.key` (which
  // the Anonymizer keeps only in its keyed state, zeroed with it); the
  // caller zeroes its copy.
  static Result<Anonymizer, EngineError> create(const DetectorOptions& options, const PlaceholderOptions& placeholders);

  // Fails only with OutputTooLarge: a masked text longer than
  // `max_output_bytes` is refused before it is built.
  Result<AnonymizationResult, EngineError> anonymize(std::string_view text,
                                                     const CustomEntities* custom_entities = nullptr,
                                                     std::size_t max_output_bytes = kNoOutputLimit) const;
  Result<CompactAnonymizationResult, EngineError> anonymize_compact(
      std::string_view text, const CustomEntities* custom_entities = nullptr,
      std::size_t max_output_bytes = kNoOutputLimit) const;
  // The same into `result`, emptied first: a caller that masks one text
  // after another reuses its capacity.
  std::optional<EngineError> anonymize_compact_into(std::string_view text, const CustomEntities* custom_entities,
                                                    std::size_t max_output_bytes,
                                                    CompactAnonymizationResult& result) const;

  // What the pools of the detector's lazily built patterns hold
  // (regex::Regex::pooled_cache_bytes); a pattern shared with other
  // anonymizers counts in each.
  std::size_t pooled_cache_bytes() const noexcept { return detector_.pooled_cache_bytes(); }

  // Replaces every key of the mapping by its value, longest key first, each
  // on the output of the previous ones. A later entry with a key already
  // seen replaces the earlier one.
  std::string deanonymize(std::string_view text, std::span<const MappingEntry> mapping) const;
  // The same, taking the mapping's strings instead of copying them, and
  // refusing (OutputTooLarge) a text longer than `max_output_bytes` before
  // building it.
  Result<std::string, EngineError> deanonymize(std::string_view text, Mapping&& mapping,
                                               std::size_t max_output_bytes) const;

  const EntityDetector& detector() const noexcept { return detector_; }

  // How this anonymizer's calls and sessions make placeholders.
  PlaceholderStyle placeholder_style() const noexcept { return placeholders_.style; }

  // Hands back a text a call returned (masked or restored) once the caller
  // is done with it: its room, never its contents, serves a later call on
  // a large text instead of fresh memory. Optional; any thread.
  void recycle(std::string&& text) const;
  // The memory kept so, and by the calls themselves, for later calls: at
  // most 256 MiB, in buffers of 1 MiB or more, freed with the Anonymizer
  // (and its copies, which share it).
  std::size_t kept_bytes() const;

 private:
  // A session's calls write into the buffers its Anonymizer keeps.
  friend class AnonymizerSession;
  explicit Anonymizer(EntityDetector detector);
  EntityDetector detector_;
  std::shared_ptr<KeptBuffers> kept_;
  PlaceholderOptions placeholders_;                          // the style; its key stays zero
  std::shared_ptr<const masking::KeyedPlaceholders> keyed_;  // Derived only
};

// The restore rule on its own, usable without an Anonymizer.
std::string restore_text(std::string_view text, std::span<const MappingEntry> mapping);
std::string restore_text(std::string_view text, Mapping&& mapping);

}  // namespace textveil
