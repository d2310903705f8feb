// The Luhn (mod 10) check digit, as payment card numbers carry it.
#pragma once

#include <string_view>

namespace textveil::recognizers {

// Whether the last of `digits` (ASCII digits only, at least two) is the
// Luhn check digit of the others.
bool luhn_check_digit_matches(std::string_view digits) noexcept;

}  // namespace textveil::recognizers
