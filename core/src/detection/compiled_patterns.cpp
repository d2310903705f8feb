/*
 * Hands out shared compiled patterns from static slots, filled on first use: one slot per built-in
 * kind, one per combination of kinds.
 */
#include "detection/compiled_patterns.hpp"

#include <iterator>
#include <mutex>
#include <string>

#include "textveil/detector.hpp"

namespace textveil::detection {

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
  // Each kind sets one bit: kinds valued 0 and 2 give mask 1 + 4 = 5, their slot. The mask forgets
  // the order of `kinds`, and the first call's order is the one compiled, so callers must keep to
  // one order.
  for (EntityKind k : kinds) mask |= 1u << static_cast<unsigned>(k);
  return compiled_once(slots[mask], [&] {
    std::vector<std::string_view> texts;
    for (EntityKind k : kinds) texts.push_back(pattern_for(EntityType(k)).value());
    return regex::Regex::compile_set(texts);
  });
}

}  // namespace textveil::detection
