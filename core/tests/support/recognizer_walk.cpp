/*
 * Compiles a pattern for each call and walks the text with it, keeping the non-empty candidates
 * that the validator accepts.
 */
#include "support/recognizer_walk.hpp"

#include <gtest/gtest.h>

#include "regex/regex.hpp"
#include "unicode/utf8.hpp"

namespace textveil::testing {

std::vector<std::string_view> recognize_all(std::string_view pattern,
                                            const std::function<bool(std::string_view)>& validator,
                                            std::string_view text, const regex::CompileOptions& options) {
  auto regex = regex::Regex::compile(pattern, options);
  EXPECT_TRUE(regex.ok()) << (regex.ok() ? "" : regex.error().message);
  if (!regex) return {};
  std::vector<std::string_view> kept;
  std::size_t p = 0;
  while (p <= text.size()) {
    const auto m = regex.value().find(text, p);
    if (!m) break;
    const std::string_view candidate = text.substr(m->start, m->end - m->start);
    // An empty match never reaches the validator and counts as a refusal, which moves p on by one
    // whole character, so the walk cannot stall or land inside a UTF-8 sequence.
    if (!candidate.empty() && validator(candidate)) {
      kept.push_back(candidate);
      p = m->end;
    } else {
      if (m->start >= text.size()) break;
      p = m->start + unicode::utf8_unit_length(text, m->start);
    }
  }
  return kept;
}

}  // namespace textveil::testing
