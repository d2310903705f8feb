/*
 * Accepts a candidate by copying its digits into a fixed buffer, testing the Luhn check digit and
 * then looking for an issuer row that fits both prefix and length.
 */
#include "recognizers/card_numbers.hpp"

#include <array>

#include "recognizers/luhn.hpp"

namespace textveil::recognizers {

namespace {

// The issuers' published IIN ranges and lengths. Ranges may overlap
// (Maestro's 56-69 holds Discover's 65); a number fits if any row fits.
constexpr CardIssuerRange kCardIssuerRanges[] = {
    {"Visa", 4, 4, 1, 13, 13},
    {"Visa", 4, 4, 1, 16, 16},
    {"Visa", 4, 4, 1, 19, 19},
    {"American Express", 34, 34, 2, 15, 15},
    {"American Express", 37, 37, 2, 15, 15},
    {"Diners Club", 300, 305, 3, 14, 19},
    {"Diners Club", 36, 36, 2, 14, 19},
    {"Diners Club", 38, 39, 2, 14, 19},
    {"Mastercard", 51, 55, 2, 16, 16},
    {"Mastercard", 2221, 2720, 4, 16, 16},
    {"Discover", 6011, 6011, 4, 16, 19},
    {"Discover", 644, 649, 3, 16, 19},
    {"Discover", 65, 65, 2, 16, 19},
    {"JCB", 3528, 3589, 4, 16, 19},
    {"UnionPay", 62, 62, 2, 16, 19},
    {"UnionPay", 81, 81, 2, 16, 19},
    {"Maestro", 50, 50, 2, 12, 19},
    {"Maestro", 56, 69, 2, 12, 19},
};

// The largest max_length in the table. A row with a longer length needs this raised too, or its
// numbers are refused once the buffer is full.
constexpr std::size_t kMaxCardDigits = 19;

bool fits(const CardIssuerRange& range, std::string_view digits) noexcept {
  // Tested before the prefix is read: every row's min_length exceeds its prefix_digits, so the
  // loop below stays inside `digits`.
  if (digits.size() < range.min_length || digits.size() > range.max_length) return false;
  unsigned prefix = 0;
  // For the row 2221 to 2720, a number starting 2221 builds 2, 22, 222, 2221 and just fits.
  for (std::size_t i = 0; i < range.prefix_digits; ++i) prefix = prefix * 10 + static_cast<unsigned>(digits[i] - '0');
  return prefix >= range.low && prefix <= range.high;
}

}  // namespace

std::span<const CardIssuerRange> card_issuer_ranges() noexcept { return kCardIssuerRanges; }

bool is_card_number(std::string_view candidate) noexcept {
  std::array<char, kMaxCardDigits> buffer{};
  std::size_t count = 0;
  bool after_digit = false;  // a separator only between two digits
  for (char c : candidate) {
    if (c == ' ' || c == '-') {
      // Refuses a leading separator as well as two in a row, since after_digit starts out false.
      if (!after_digit) return false;
      after_digit = false;
      continue;
    }
    // A twentieth digit is refused here, before it could be written past the buffer.
    if (c < '0' || c > '9' || count == buffer.size()) return false;
    buffer[count++] = c;
    after_digit = true;
  }
  // Catches a trailing separator and an empty candidate.
  if (!after_digit) return false;
  const std::string_view digits(buffer.data(), count);
  if (!luhn_check_digit_matches(digits)) return false;
  // 4111 1111 1111 1111 fails the 13-digit Visa row on length and fits the 16-digit one.
  for (const CardIssuerRange& range : kCardIssuerRanges) {
    if (fits(range, digits)) return true;
  }
  return false;
}

}  // namespace textveil::recognizers
