#include "detection/compiled_patterns.hpp"

#include <iterator>
#include <mutex>
#include <string>

#include "textveil/detector.hpp"

namespace textveil::detection {

namespace {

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

}  // namespace

Result<std::shared_ptr<const regex::Regex>, EngineError> compiled_pattern(EntityKind kind, std::string_view text) {
  static CompiledSlot slots[std::size(kBuiltinEntityKinds)];
  return compiled_once(slots[static_cast<std::size_t>(kind)], [&] { return regex::Regex::compile(text); });
}

bool shares_digit_scan(EntityKind kind) {
  const BuiltinTypeRow* row = builtin_row(kind);
  return row != nullptr && row->digit_led;
}

Result<std::shared_ptr<const regex::Regex>, EngineError> compiled_digit_set(const std::vector<EntityKind>& kinds) {
  static CompiledSlot slots[1u << std::size(kBuiltinEntityKinds)];
  unsigned mask = 0;
  for (EntityKind k : kinds) mask |= 1u << static_cast<unsigned>(k);
  return compiled_once(slots[mask], [&] {
    std::vector<std::string_view> texts;
    for (EntityKind k : kinds) texts.push_back(pattern_for(EntityType(k)).value());
    return regex::Regex::compile_set(texts);
  });
}

}  // namespace textveil::detection
