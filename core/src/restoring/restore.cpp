// The one-pass way on its own, for the tests that hold it to the rule.
#include "restoring/restore.hpp"

#include "restoring/compiled_keys.hpp"

namespace textveil {

std::optional<std::string> restore_in_one_pass(std::string_view text, std::span<const MappingEntry> mapping) {
  const restoring::CompiledKeys keys(Mapping(mapping.begin(), mapping.end()), restoring::CompiledKeys::Use::Restore);
  if (!keys.one_pass_possible_in(text)) return std::nullopt;
  restoring::OnePassResult r = keys.restore_once(text, ValueEscape::None, {});
  if (!r.exact) return std::nullopt;
  return std::move(r.text);
}

}  // namespace textveil
