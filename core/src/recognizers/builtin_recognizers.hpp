// The opt-in recognizers but phone: per kind, a candidate pattern and the
// check a candidate must pass. Why each shape and check is what it is:
// README.md beside this file.
#pragma once

#include <cstddef>
#include <limits>
#include <span>
#include <string_view>

namespace textveil::recognizers {

using CandidateCheck = bool (*)(std::string_view candidate) noexcept;

// Where a scan looks after a refused candidate.
enum class AfterRefusal : unsigned char {
  // One character after its start: a value inside a longer candidate
  // (a card after a quantity, "2 4111 1111 1111 1111") is still found.
  RetryInside,
  // At its end: the candidate is a whole run ("1.2.3.4.5") whose parts
  // must not pass for a value on their own.
  SkipRun,
};

// No bound: a pattern without a check, whose candidates are never retried.
inline constexpr std::size_t kUnboundedCandidate = std::numeric_limits<std::size_t>::max();

struct RecognizerRow {
  std::string_view selecting_name;  // "email", "credit_card", ...
  std::string_view pattern;         // candidate pattern, our regex syntax
  CandidateCheck check;             // nullptr: every candidate is a value
  std::size_t max_candidate_bytes;  // no match is longer
  AfterRefusal after_refusal;
  std::string_view multi_line_opener;  // what a value spanning lines starts with; empty: none does
  // A candidate of digits alone counts only after one of these words
  // (compared lower-cased, at a word's start); empty: it always counts.
  std::span<const std::string_view> bare_digits_context = {};
};

// In tie order (when two recognizers match at one start, the earlier row
// wins): the more specific shape first. Compiled with
// spaceless_scripts_break_words.
std::span<const RecognizerRow> builtin_recognizer_rows() noexcept;

}  // namespace textveil::recognizers
