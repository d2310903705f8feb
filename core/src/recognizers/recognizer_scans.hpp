// The recognizers an opt-in detector runs: each a candidate pattern, compiled
// once per process, and its validator.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "detection/candidate_filter.hpp"
#include "regex/regex.hpp"
#include "textveil/detector.hpp"
#include "textveil/detector_options.hpp"
#include "textveil/engine_error.hpp"
#include "textveil/entity_type.hpp"
#include "textveil/result.hpp"

namespace textveil::recognizers {

// Recognizers, and callers' patterns, see a letter of a script written
// without spaces as the end of a value.
inline constexpr regex::CompileOptions kRecognizerCompileOptions{.spaceless_scripts_break_words = true};

struct RecognizerScan {
  EntityKind kind;
  std::shared_ptr<const regex::Regex> regex;
  std::shared_ptr<const detection::CandidateFilter> filter;  // null: every candidate is a value
  std::optional<EntityDetector::MultiLineShape> multi_line;  // for values that can span lines
};

// The recognizers `options` names, in tie order (a name listed twice
// counts once). Fails with UnknownRecognizer or UnknownPhoneRegion,
// naming the entry by its index.
Result<std::vector<RecognizerScan>, EngineError> recognizer_scans(const DetectorOptions& options);

}  // namespace textveil::recognizers
