// The ways of restoring a masked text, exposed so tests can hold the
// one-pass way and the length-by-length way to the sequential rule they
// must agree with.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "restoring/compiled_keys.hpp"
#include "restoring/sequential_rule.hpp"
#include "textveil/mapping.hpp"

namespace textveil {

// One pass over the text, or nothing when it cannot be proved to give the
// same text as the sequential rule. `mapping` must hold distinct keys.
std::optional<std::string> restore_in_one_pass(std::string_view text, std::span<const MappingEntry> mapping);

}  // namespace textveil
