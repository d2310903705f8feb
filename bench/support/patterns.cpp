#include "support/patterns.hpp"

#include <cstdlib>
#include <cstdio>

#include "textveil/detector.hpp"

namespace textveil::bench {

namespace {

constexpr std::string_view kOptionNames[kPatternCount] = {"email",       "phone",      "ssn",
                                                          "credit_card", "ip_address", "url"};

std::array<BuiltinPattern, kPatternCount> read_patterns() {
  std::array<BuiltinPattern, kPatternCount> out{};
  for (std::size_t i = 0; i < kPatternCount; ++i) {
    const EntityKind kind = kBuiltinEntityKinds[i];
    auto text = pattern_for(kind);
    if (!text || parse_entity_type(kOptionNames[i]).kind() != kind) {
      std::fprintf(stderr, "the built-in pattern list changed: update bench/support/patterns.cpp\n");
      std::abort();
    }
    out[i] = BuiltinPattern{kind, kOptionNames[i], text.value()};
  }
  return out;
}

}  // namespace

const std::array<BuiltinPattern, kPatternCount>& builtin_patterns() {
  static const auto patterns = read_patterns();
  return patterns;
}

}  // namespace textveil::bench
