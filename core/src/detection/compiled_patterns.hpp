// The built-in patterns, compiled once per process: each alone, and each
// combination of the digit-led ones as one set.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "regex/regex.hpp"
#include "textveil/engine_error.hpp"
#include "textveil/entity_type.hpp"
#include "textveil/result.hpp"

namespace textveil::detection {

Result<std::shared_ptr<const regex::Regex>, EngineError> compiled_pattern(EntityKind kind, std::string_view text);

// The digit-led kinds (card, IPv4, SSN, phone) share one scan.
bool shares_digit_scan(EntityKind kind);

// One set per combination of the digit-led kinds; `kinds` is in tie order.
Result<std::shared_ptr<const regex::Regex>, EngineError> compiled_digit_set(const std::vector<EntityKind>& kinds);

}  // namespace textveil::detection
