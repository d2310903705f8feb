/*
 * Turns a caller's checksum and context words into a filter that keeps or refuses a pattern's
 * matches. The words are lowered once, when the filter is made, and then only read. A match has to
 * pass the checksum, if one is set, before the text in front of it is searched.
 */
#include "detection/custom_pattern_filter.hpp"

#include "detection/context_words.hpp"
#include "recognizers/iban.hpp"
#include "recognizers/luhn.hpp"

namespace textveil::detection {

namespace {

// A caller's pattern may match without bound, so a refused match is passed
// whole: the scan goes on at its end.
class CustomPatternFilter final : public CandidateFilter {
 public:
  CustomPatternFilter(CandidateValidation validation, std::vector<std::string> lowered_context)
      : validation_(validation), context_(std::move(lowered_context)) {}

  std::optional<std::size_t> accepted_end(std::string_view text, std::size_t start, std::size_t end) const override {
    const std::string_view match = text.substr(start, end - start);
    if (validation_ == CandidateValidation::Luhn && !recognizers::passes_luhn(match)) return std::nullopt;
    if (validation_ == CandidateValidation::Mod97 && !recognizers::passes_mod97(match)) return std::nullopt;
    // With no words context_precedes returns false and would refuse every match, hence the check
    // for empty.
    if (!context_.empty() && !context_precedes(text, start, context_)) return std::nullopt;
    return end;
  }
  bool retries_inside() const noexcept override { return false; }

 private:
  CandidateValidation validation_;
  std::vector<std::string> context_;
};

}  // namespace

std::shared_ptr<const CandidateFilter> custom_pattern_filter(const CustomPatternOptions& pattern) {
  std::vector<std::string> lowered = lowered_words(pattern.context);
  // Tested after lowering, which drops empty words: a context of empty strings alone counts as no
  // context.
  if (pattern.validation == CandidateValidation::None && lowered.empty()) return nullptr;
  return std::make_shared<const CustomPatternFilter>(pattern.validation, std::move(lowered));
}

}  // namespace textveil::detection
