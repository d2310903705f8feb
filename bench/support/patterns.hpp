// The six built-in patterns as the engine has them, with the names that
// select them, so every peer compiles exactly the engine's pattern text.
#pragma once

#include <array>
#include <string_view>

#include "support/scan_benchmark.hpp"
#include "textveil/entity_type.hpp"

namespace textveil::bench {

struct BuiltinPattern {
  EntityKind kind;
  std::string_view option_name;  // "email", "credit_card", ...
  std::string_view text;
};

const std::array<BuiltinPattern, kPatternCount>& builtin_patterns();

}  // namespace textveil::bench
