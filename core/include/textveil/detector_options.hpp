// What an opt-in detector finds: recognizers by name, the phone plans whose
// national formats count, the caller's own patterns, how terms match.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "textveil/term_matching.hpp"

namespace textveil {

// A check of a custom pattern's candidate, over its digits and letters.
enum class CandidateValidation : std::uint8_t { None, Luhn, Mod97 };

struct CustomPatternOptions {
  std::string name;   // the type's name: label of its placeholders, entityType of results
  std::string regex;  // the engine's own syntax; must not match the empty string
  CandidateValidation validation = CandidateValidation::None;
  // A match counts only with one of these words (any letter case, whole
  // words) in the context window before it; none: every match counts.
  std::vector<std::string> context;
};

struct DetectorOptions {
  std::vector<std::string> recognizers;             // "email", "phone", ..., "secret"
  std::vector<std::string> phone_regions = {"US"};  // ISO 3166-1 alpha-2
  std::vector<CustomPatternOptions> patterns;
  TermMatching terms;  // how the terms of anonymizeWithCustom match
};

// Every recognizer name, in tie order.
std::vector<std::string_view> recognizer_names();

// How far before a custom pattern's match its context words are looked for.
inline constexpr std::size_t kContextWindowBytes = 100;

}  // namespace textveil
