// Restoring arbitrary texts with arbitrary mappings over a small alphabet,
// so that keys overlap, nest, repeat, are empty or get completed by the
// values around them: the public restore must follow the sequential rule,
// and the one-pass restore, whenever it answers, must agree with it.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "restore.hpp"
#include "support/check.hpp"
#include "textveil/anonymizer.hpp"

namespace {

using textveil::Mapping;
using textveil::MappingEntry;
using textveil::fuzz::require;

// A two-byte character, and its two bytes on their own, so keys can cut
// through characters.
const char* const kUnits[] = {"a", "b", "K", "_", "\xC3\xA9", "\xC3", "\xA9"};

std::string word(FuzzedDataProvider& in, int max_units) {
  std::string s;
  const int n = in.ConsumeIntegralInRange(0, max_units);
  for (int i = 0; i < n; ++i) s += kUnits[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kUnits) - 1)];
  return s;
}

// What the public call restores with: a later entry with a key already seen
// takes over its value, the first appearance keeps its place.
Mapping distinct_keys(const Mapping& mapping) {
  Mapping out;
  for (const MappingEntry& e : mapping) {
    bool seen = false;
    for (MappingEntry& kept : out) {
      if (kept.placeholder == e.placeholder) {
        kept.value = e.value;
        seen = true;
      }
    }
    if (!seen) out.push_back(e);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  Mapping mapping;
  const int entries = in.ConsumeIntegralInRange(0, 6);
  for (int i = 0; i < entries; ++i) {
    std::string key = word(in, 5);
    mapping.push_back(MappingEntry{std::move(key), word(in, 4)});
  }
  const std::string text = word(in, 32);

  const Mapping keys = distinct_keys(mapping);
  const std::string expected = textveil::restore_sequentially(text, keys);
  require(textveil::deanonymize_text(text, mapping) == expected, "deanonymize_text follows the sequential rule");

  static const auto anonymizer = textveil::Anonymizer::create({});
  require(anonymizer.ok(), "an Anonymizer without types constructs");
  require(anonymizer.value().deanonymize(text, mapping) == expected, "Anonymizer::deanonymize agrees");

  if (auto fast = textveil::restore_in_one_pass(text, keys)) {
    require(*fast == expected, "the one-pass restore agrees with the sequential rule");
  }
  return 0;
}
