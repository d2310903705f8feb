#include "detection/custom_pattern_filter.hpp"

#include "recognizers/iban.hpp"
#include "recognizers/luhn.hpp"
#include "unicode/unicode.hpp"
#include "unicode/utf8.hpp"

namespace textveil::detection {

namespace {

bool word_at(std::string_view text, std::size_t pos) {
  return pos < text.size() && unicode::is_word_character(unicode::decode_utf8(text, pos).code_point);
}

bool word_before(std::string_view text, std::size_t pos) {
  return pos > 0 && unicode::is_word_character(unicode::decode_utf8_before(text, pos).code_point);
}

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
    if (!context_.empty() && !context_precedes(text, start, context_)) return std::nullopt;
    return end;
  }
  bool retries_inside() const noexcept override { return false; }

 private:
  CandidateValidation validation_;
  std::vector<std::string> context_;
};

}  // namespace

bool context_precedes(std::string_view text, std::size_t start, const std::vector<std::string>& lowered_words) {
  std::size_t from = start > kContextWindowBytes ? start - kContextWindowBytes : 0;
  while (from > 0 && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) --from;
  const std::string window = unicode::to_lower_full(text.substr(from, start - from));
  for (const std::string& word : lowered_words) {
    for (std::size_t at = window.find(word); at != std::string::npos; at = window.find(word, at + 1)) {
      // The window's own first character has nothing before it to glue to.
      if (!word_before(window, at) && !word_at(window, at + word.size())) return true;
    }
  }
  return false;
}

std::shared_ptr<const CandidateFilter> custom_pattern_filter(const CustomPatternOptions& pattern) {
  std::vector<std::string> lowered;
  for (const std::string& word : pattern.context) {
    if (!word.empty()) lowered.push_back(unicode::to_lower_full(word));
  }
  if (pattern.validation == CandidateValidation::None && lowered.empty()) return nullptr;
  return std::make_shared<const CustomPatternFilter>(pattern.validation, std::move(lowered));
}

}  // namespace textveil::detection
