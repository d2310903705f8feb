// Masking one text on its own: one placeholder per distinct
// value, and the mapping back.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "textveil/anonymization_result.hpp"
#include "textveil/detector.hpp"
#include "textveil/engine_error.hpp"
#include "textveil/placeholder_style.hpp"
#include "textveil/result.hpp"

namespace textveil {
class KeptBuffers;
}

namespace textveil::masking {

class KeyedPlaceholders;

// How new values get their placeholders; `keyed` is set for Derived.
struct PlaceholderMaking {
  PlaceholderStyle style = PlaceholderStyle::Drawn;
  const KeyedPlaceholders* keyed = nullptr;
};

// Into `result`, emptied first, reusing its capacity. Fails only with
// OutputTooLarge: a masked text longer than `max_output_bytes` is refused
// before it is built. `kept`, if any, lends the buffer a large masked text
// is written into.
std::optional<EngineError> mask_once(const EntityDetector& detector, std::string_view text,
                                     const CustomEntities* custom_entities, std::size_t max_output_bytes,
                                     CompactAnonymizationResult& result, KeptBuffers* kept = nullptr,
                                     PlaceholderMaking making = {});

}  // namespace textveil::masking
