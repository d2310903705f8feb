// The single failure value of engine operations.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace textveil {

enum class EngineErrorKind {
  InvalidEntityType,
  RegexCompilation,
  OutputTooLarge,
  // Options of an opt-in detector: the payload names the option by its
  // index or key, never by its content.
  UnknownRecognizer,
  UnknownPhoneRegion,
  InvalidPattern,
  // libsodium could not start, so no placeholder can be derived.
  KeyedPlaceholdersUnavailable,
};

struct EngineError {
  EngineErrorKind kind;
  std::string payload;

  // The kind's fixed prefix followed by the payload.
  std::string message() const;
};

std::string_view engine_error_prefix(EngineErrorKind kind) noexcept;

inline constexpr std::string_view kCustomTypeHasNoPattern = "Custom entity types don't use regex patterns";

// No limit on the size of a call's output.
inline constexpr std::size_t kNoOutputLimit = static_cast<std::size_t>(-1);

// OutputTooLarge, naming the limit in bytes (never any content).
EngineError output_too_large(std::size_t max_output_bytes);

}  // namespace textveil
