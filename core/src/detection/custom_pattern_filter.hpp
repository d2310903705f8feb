// A caller's pattern: which of its matches count (a checksum over the
// match, context words before it).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "detection/candidate_filter.hpp"
#include "textveil/detector_options.hpp"

namespace textveil::detection {

// Null when the pattern has neither a check nor context words.
std::shared_ptr<const CandidateFilter> custom_pattern_filter(const CustomPatternOptions& pattern);

}  // namespace textveil::detection
