// The phone recognizer: a candidate pattern that takes a number as people
// write it, whole, and a validator that keeps the candidates which are
// numbers of a numbering plan (libphonenumber's, see phone_plans.hpp).
// International numbers (+, or 00 with separators) are checked against
// every country's plan; national formats only against the plans of the
// regions asked for.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "textveil/result.hpp"

namespace textveil::recognizers {

struct PhoneCandidate;

// An optional '+', digit groups joined by single separators (space, no-break
// space, narrow no-break space, . - /), at most one parenthesized group
// (the first, or the one right after +CC: +44 (0)20 ...), then an optional
// extension (x123, ext. 123, ext 123, #123). Every repetition is bounded.
inline constexpr std::string_view kPhoneCandidatePattern =
    "(\\+[0-9]{1,3}[ .\\-/\u00A0\u202F]?\\([0-9]{1,4}\\)[ .\\-/\u00A0\u202F]?[0-9]{1,15}"
    "|\\([0-9]{1,5}\\)[ .\\-/\u00A0\u202F]?[0-9]{1,15}"
    "|(\\+|\\b)[0-9]{1,15})"
    "([ .\\-/\u00A0\u202F][0-9]{1,15}){0,6}"
    "( ?([xX]|[eE][xX][tT]\\.?|#) ?[0-9]{1,6})?"
    "\\b";

// The longest match of kPhoneCandidatePattern, in bytes: the +CC (0) head
// (31, with three-byte separators), six more groups (6 × 18) and the
// longest extension (12).
inline constexpr std::size_t kPhoneCandidateMaxBytes = 151;

// The regions whose national formats are taken when the caller names none.
inline constexpr std::string_view kDefaultPhoneRegion = "US";

class PhoneValidator {
 public:
  // regions: ISO 3166-1 alpha-2, any letter case, whose national formats
  // are taken; failure: the index of the first region no plan is for.
  static Result<PhoneValidator, std::size_t> create(std::span<const std::string> regions);

  // candidate: a match of kPhoneCandidatePattern.
  bool valid(std::string_view candidate) const;
  // The same, for a candidate already parsed.
  bool valid(const PhoneCandidate& candidate) const;

 private:
  explicit PhoneValidator(std::vector<std::size_t> national_plans);
  std::vector<std::size_t> national_plans_;  // indexes into phone_plans::plans
};

}  // namespace textveil::recognizers
