// The Anonymizer assembled: detection (detection/), masking one text on its
// own (masking/), restoring (restoring/).
#include <string>

#include "kept/kept_buffers.hpp"
#include "masking/keyed_placeholders.hpp"
#include "masking/one_off_masking.hpp"
#include "restoring/compiled_keys.hpp"
#include "textveil/anonymizer.hpp"

namespace textveil {

// The buffers sit behind a shared pointer, so the const methods below can take from them and give
// back to them without changing the Anonymizer itself.
Anonymizer::Anonymizer(EntityDetector detector)
    : detector_(std::move(detector)), kept_(std::make_shared<KeptBuffers>()) {}

void Anonymizer::recycle(std::string&& text) const { kept_->give(std::move(text)); }

std::size_t Anonymizer::kept_bytes() const { return kept_->bytes(); }

Result<Anonymizer, EngineError> Anonymizer::create(std::span<const EntityType> types, TermMatching matching) {
  TEXTVEIL_ASSIGN_OR_RETURN(auto detector, EntityDetector::create(types, matching));
  return Anonymizer(std::move(detector));
}

Result<Anonymizer, EngineError> Anonymizer::create(const DetectorOptions& options) {
  TEXTVEIL_ASSIGN_OR_RETURN(auto detector, EntityDetector::create(options));
  return Anonymizer(std::move(detector));
}

// Builds on the create above, then sets the style. The key is read only for the Derived style, and
// a failure to make keyed placeholders from it fails the whole create, so an Anonymizer of that
// style starts with a non-null keyed_.
Result<Anonymizer, EngineError> Anonymizer::create(const DetectorOptions& options,
                                                   const PlaceholderOptions& placeholders) {
  TEXTVEIL_ASSIGN_OR_RETURN(auto anonymizer, create(options));
  anonymizer.placeholders_.style = placeholders.style;
  if (placeholders.style == PlaceholderStyle::Derived) {
    anonymizer.keyed_ = masking::KeyedPlaceholders::make(placeholders.key);
    if (!anonymizer.keyed_)
      return failure(EngineError{EngineErrorKind::KeyedPlaceholdersUnavailable, "libsodium did not start"});
  }
  return anonymizer;
}

Result<AnonymizationResult, EngineError> Anonymizer::anonymize(std::string_view text,
                                                               const CustomEntities* custom_entities,
                                                               std::size_t max_output_bytes) const {
  // An error from masking leaves here unchanged; expanded() runs only on a full result, which it
  // takes apart.
  TEXTVEIL_ASSIGN_OR_RETURN(auto compact, anonymize_compact(text, custom_entities, max_output_bytes));
  return std::move(compact).expanded();
}

Result<CompactAnonymizationResult, EngineError> Anonymizer::anonymize_compact(std::string_view text,
                                                                              const CustomEntities* custom_entities,
                                                                              std::size_t max_output_bytes) const {
  CompactAnonymizationResult result;
  TEXTVEIL_RETURN_IF_ERROR(masking::mask_once(detector_, text, custom_entities, max_output_bytes, result, kept_.get(),
                                              {placeholders_.style, keyed_.get()}));
  return result;
}

// Masks like anonymize_compact, but into a result the caller owns; nullopt means success. On an
// error the caller still holds `result`, so it must look at the return value before using it.
std::optional<EngineError> Anonymizer::anonymize_compact_into(std::string_view text,
                                                              const CustomEntities* custom_entities,
                                                              std::size_t max_output_bytes,
                                                              CompactAnonymizationResult& result) const {
  return masking::mask_once(detector_, text, custom_entities, max_output_bytes, result, kept_.get(),
                            {placeholders_.style, keyed_.get()});
}

// Callable on an rvalue only, since it moves the text and the index out. placeholders and values
// run in parallel, one pair per mapping entry, while mapping_index has one item per detected
// entity: for entities a, b, a with values {a, b} it is {0, 1, 0}, which gives two mapping entries
// and three entities.
AnonymizationResult CompactAnonymizationResult::expanded() && {
  AnonymizationResult result;
  result.anonymized_text = std::move(anonymized_text);
  result.mapping.reserve(placeholders.size());
  for (std::size_t i = 0; i < placeholders.size(); ++i) {
    result.mapping.push_back(MappingEntry{std::string(placeholders[i]), std::string(values[i])});
  }
  result.entities.reserve(detected.entities.size());
  for (std::size_t i = 0; i < detected.entities.size(); ++i) {
    const EntitySpan& e = detected.entities[i];
    result.entities.push_back(
        DetectedEntity{detected.type_of(e), std::string(values[mapping_index[i]]), e.start, e.end});
  }
  // Moved last, because the loop above still reads it.
  result.mapping_index = std::move(mapping_index);
  return result;
}

std::string Anonymizer::deanonymize(std::string_view text, std::span<const MappingEntry> mapping) const {
  return restore_text(text, mapping);
}

// Takes the mapping over instead of copying it, and writes into a string taken from the kept
// buffers, asked for at the size of `text`. No value from restore is reported as output past
// max_output_bytes.
Result<std::string, EngineError> Anonymizer::deanonymize(std::string_view text, Mapping&& mapping,
                                                         std::size_t max_output_bytes) const {
  auto restored = restoring::CompiledKeys(std::move(mapping), restoring::CompiledKeys::Use::Restore)
                      .restore(text, max_output_bytes, ValueEscape::None, kept_->take_string(text.size()));
  if (!restored) return failure(output_too_large(max_output_bytes));
  return std::move(*restored);
}

// Copies the entries, as the overload below consumes the mapping it is given.
std::string restore_text(std::string_view text, std::span<const MappingEntry> mapping) {
  return restore_text(text, Mapping(mapping.begin(), mapping.end()));
}

std::string restore_text(std::string_view text, Mapping&& mapping) {
  // Dereferenced unchecked: restore gives no value when the output passes its limit, and there is
  // none here.
  return *restoring::CompiledKeys(std::move(mapping), restoring::CompiledKeys::Use::Restore)
              .restore(text, kNoOutputLimit);
}

}  // namespace textveil
