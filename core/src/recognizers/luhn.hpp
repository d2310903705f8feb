// The Luhn (mod 10) check digit, as payment card numbers carry it.
#pragma once

#include <string_view>

namespace textveil::recognizers {

// Whether the last of `digits` (ASCII digits only, at least two) is the
// Luhn check digit of the others.
bool luhn_check_digit_matches(std::string_view digits) noexcept;

// The same over the ASCII digits of `text` (at least two), anything else
// skipped as a separator: a caller's pattern checked with 'luhn'.
bool passes_luhn(std::string_view text) noexcept;

}  // namespace textveil::recognizers
