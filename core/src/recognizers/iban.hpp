// International bank account numbers: the registry's length for each
// country, and the ISO 7064 mod 97-10 check.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace textveil::recognizers {

struct IbanCountry {
  std::string_view code;  // ISO 3166-1 alpha-2, upper case
  unsigned char length;   // of the whole IBAN, without spaces
};

std::span<const IbanCountry> iban_countries() noexcept;

// Each country's IBAN at its exact length, in groups of four with or
// without a space before each, all in one case: exact lengths keep a
// number that follows ("… 0130 00 1234") out of the candidate.
std::string iban_candidate_pattern();
// 34 characters and a space before each of the eight groups after the first.
inline constexpr std::size_t kIbanCandidateMaxBytes = 34 + 8;

// A registered country at its length, letters all upper or all lower
// case, and the check digits right: the number mod 97 is 1.
bool is_iban(std::string_view candidate) noexcept;

// ISO 7064 mod 97-10 as IBANs use it, over the ASCII letters (either case)
// and digits of `text`, spaces skipped: the first four moved to the end,
// letters counted as 10 to 35, the number is 1 mod 97. At least five
// characters; any other byte fails. A caller's pattern checked with 'mod97'.
bool passes_mod97(std::string_view text) noexcept;

}  // namespace textveil::recognizers
