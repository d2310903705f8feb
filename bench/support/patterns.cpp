#include "support/patterns.hpp"

#include <cstdlib>
#include <cstdio>

#include "textveil/detector.hpp"

namespace textveil::bench {

namespace {

std::array<BuiltinPattern, kPatternCount> read_patterns() {
  static_assert(kPatternCount == kBuiltinTypeCount);
  std::array<BuiltinPattern, kPatternCount> out{};
  for (std::size_t i = 0; i < kPatternCount; ++i) {
    const BuiltinTypeRow& row = kBuiltinTypes[i];
    out[i] = BuiltinPattern{row.kind, row.selecting_name, row.pattern};
  }
  return out;
}

}  // namespace

const std::array<BuiltinPattern, kPatternCount>& builtin_patterns() {
  static const auto patterns = read_patterns();
  return patterns;
}

}  // namespace textveil::bench
