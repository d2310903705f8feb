// Registers a find-all engine over the corpora under one naming scheme,
// "<engine>/<patterns>/<input>/<size>", so ours and every peer are timed on
// the same bytes and bench/run.mjs can line them up.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "textveil/entity_type.hpp"

namespace textveil::bench {

inline constexpr std::size_t kPatternCount = kBuiltinTypeCount;

// Matches of each built-in pattern, in kBuiltinEntityKinds order, reported
// as counters under the type names ("Email", "CreditCard", ...).
struct ScanCounts {
  std::array<std::size_t, kPatternCount> per_pattern{};
  std::size_t custom = 0;   // deny-list terms
  std::size_t reports = 0;  // raw reports, for engines that report overlapping matches
  std::size_t errors = 0;   // searches the engine gave up on
};

using ScanFunction = std::function<void(std::string_view text, ScanCounts& counts)>;

void register_scan(const std::string& name, std::string_view text, ScanFunction scan);

// Every corpus kind at every size present; `only_size`, when given, limits
// it to that size.
void register_corpus_scans(const std::string& engine, const std::string& patterns, const ScanFunction& scan,
                           std::string_view only_size = {});

// Prefixes of each adversarial input, doubling from `smallest` up to
// `largest` bytes or the largest file present.
void register_adversarial_scans(const std::string& engine, const std::string& patterns, const ScanFunction& scan,
                                std::size_t smallest, std::size_t largest);

}  // namespace textveil::bench
