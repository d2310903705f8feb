/*
 * Sums digits right to left, skipping other bytes; the strict variant refuses any non-digit first,
 * then reuses that sum.
 */
#include "recognizers/luhn.hpp"

namespace textveil::recognizers {

bool passes_luhn(std::string_view text) noexcept {
  unsigned sum = 0;
  unsigned digits = 0;
  for (auto it = text.rbegin(); it != text.rend(); ++it) {
    if (*it < '0' || *it > '9') continue;
    unsigned d = static_cast<unsigned>(*it - '0');
    // From the right: the check digit itself is not doubled.
    if (digits % 2 == 1) d = d * 2 > 9 ? d * 2 - 9 : d * 2;
    sum += d;
    ++digits;
  }
  // "18" passes with 8 + 2 = 10; a lone "0" sums to 0 but has too few digits.
  return digits >= 2 && sum % 10 == 0;
}

bool luhn_check_digit_matches(std::string_view digits) noexcept {
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
  }
  return passes_luhn(digits);
}

}  // namespace textveil::recognizers
