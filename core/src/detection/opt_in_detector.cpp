// The opt-in detector: the caller's patterns and the named recognizers,
// each a scan of its own in the one walk.
#include <string>

#include "detection/custom_pattern_filter.hpp"
#include "detection/detector_parts.hpp"
#include "recognizers/recognizer_scans.hpp"

namespace textveil {

namespace {

// For a pattern named id the payload reads "patterns.id can match the empty string".
EngineError invalid_pattern(const CustomPatternOptions& pattern, std::string what) {
  return EngineError{EngineErrorKind::InvalidPattern, "patterns." + pattern.name + " " + what};
}

// Compile errors, and patterns that can match nothing, such as x*, come back as InvalidPattern.
// Otherwise the compiled regex is moved into shared ownership, so that a Pattern and its Scan can
// hold the same one.
Result<std::shared_ptr<const regex::Regex>, EngineError> compiled_custom_pattern(const CustomPatternOptions& pattern) {
  auto compiled = regex::Regex::compile(pattern.regex, recognizers::kRecognizerCompileOptions);
  if (!compiled) {
    const regex::CompileError& e = compiled.error();
    return failure(invalid_pattern(pattern, "does not compile at offset " + std::to_string(e.offset) + ": " +
                                                std::string(regex::describe(e.code))));
  }
  if (compiled.value().can_match_empty()) return failure(invalid_pattern(pattern, "can match the empty string"));
  return std::make_shared<const regex::Regex>(std::move(compiled).value());
}

}  // namespace

// Custom patterns are added before the recognizers and so get the lower ranks; Candidate orders
// the lower rank first where two matches start together. With two custom patterns, the first
// recognizer has rank 2. The first failure returns at once, before a detector is built.
Result<EntityDetector, EngineError> EntityDetector::create(const DetectorOptions& options) {
  std::vector<Pattern> patterns;
  std::vector<Scan> scans;
  auto add = [&](EntityType type, std::shared_ptr<const regex::Regex> regex,
                 std::shared_ptr<const detection::CandidateFilter> filter) {
    // Read before the push, so it equals the index the new pattern gets.
    const auto rank = static_cast<std::uint32_t>(patterns.size());
    // Copies the pointer, which the scan below then moves from; swapping the two would leave the
    // pattern with null.
    patterns.push_back(Pattern{std::move(type), regex});
    scans.push_back(Scan{std::move(regex), {rank}, std::move(filter)});
  };
  for (const CustomPatternOptions& pattern : options.patterns) {
    TEXTVEIL_ASSIGN_OR_RETURN(auto regex, compiled_custom_pattern(pattern));
    add(EntityType::custom(pattern.name), std::move(regex), detection::custom_pattern_filter(pattern));
  }
  TEXTVEIL_ASSIGN_OR_RETURN(auto recognized, recognizers::recognizer_scans(options));
  std::vector<MultiLineShape> multi_line_shapes;
  for (recognizers::RecognizerScan& scan : recognized) {
    add(scan.kind, std::move(scan.regex), std::move(scan.filter));
    if (scan.multi_line) multi_line_shapes.push_back(*scan.multi_line);
  }
  EntityDetector detector(std::move(patterns), std::move(scans), options.terms);
  detector.multi_line_shapes_ = std::move(multi_line_shapes);
  return detector;
}

}  // namespace textveil
