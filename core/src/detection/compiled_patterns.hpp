// The built-in patterns, compiled once per process: each alone, and each
// combination of the digit-led ones as one set; and the slot any fixed
// pattern is compiled once in.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "regex/regex.hpp"
#include "textveil/engine_error.hpp"
#include "textveil/entity_type.hpp"
#include "textveil/result.hpp"

namespace textveil::detection {

// The patterns are fixed and a compiled Regex is never written to, so every
// detector in the process, on any thread, shares one compiled copy of each
// pattern and of each digit-led set: compiled once, in its slot.
struct CompiledSlot {
  std::once_flag once;
  std::shared_ptr<const regex::Regex> regex;
  std::string error;
};

template <class Compile>
Result<std::shared_ptr<const regex::Regex>, EngineError> compiled_once(CompiledSlot& slot, Compile&& compile) {
  std::call_once(slot.once, [&] {
    auto compiled = compile();
    if (compiled) {
      slot.regex = std::make_shared<const regex::Regex>(std::move(compiled).value());
    } else {
      slot.error = compiled.error().message;
    }
  });
  if (!slot.regex) return failure(EngineError{EngineErrorKind::RegexCompilation, slot.error});
  return slot.regex;
}

Result<std::shared_ptr<const regex::Regex>, EngineError> compiled_pattern(EntityKind kind, std::string_view text);

// The digit-led kinds (card, IPv4, SSN, phone) share one scan.
bool shares_digit_scan(EntityKind kind);

// One set per combination of the digit-led kinds; `kinds` is in tie order.
Result<std::shared_ptr<const regex::Regex>, EngineError> compiled_digit_set(const std::vector<EntityKind>& kinds);

}  // namespace textveil::detection
