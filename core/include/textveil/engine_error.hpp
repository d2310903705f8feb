// The single failure value of engine operations.
#pragma once

#include <string>
#include <string_view>

namespace textveil {

enum class EngineErrorKind { InvalidEntityType, RegexCompilation };

struct EngineError {
  EngineErrorKind kind;
  std::string payload;

  // The kind's fixed prefix followed by the payload.
  std::string message() const;
};

std::string_view engine_error_prefix(EngineErrorKind kind) noexcept;

inline constexpr std::string_view kCustomTypeHasNoPattern =
    "Custom entity types don't use regex patterns";

}  // namespace textveil
