// Payment card numbers: which issuer prefixes and lengths exist, and
// whether a candidate is one.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace textveil::recognizers {

// One published issuer range: numbers whose first `prefix_digits` digits
// lie in [low, high] and whose length lies in [min_length, max_length].
struct CardIssuerRange {
  std::string_view issuer;
  unsigned low;
  unsigned high;
  unsigned char prefix_digits;
  unsigned char min_length;
  unsigned char max_length;
};

std::span<const CardIssuerRange> card_issuer_ranges() noexcept;

// The candidate's digits, with a space or a hyphen allowed between any
// two, have an issuer's prefix and length and pass the Luhn check.
bool is_card_number(std::string_view candidate) noexcept;

// 12 to 19 digits, separators between them; groups of four and the
// 4-6-5 / 4-6-4 layout are tried first, so a number that follows a card
// ("4111 1111 1111 1111 12/26") does not join it.
inline constexpr std::string_view kCardCandidatePattern =
    R"(\b([0-9]{4}([ -][0-9]{4}){3}([ -][0-9]{3})?|[0-9]{4}[ -][0-9]{6}[ -][0-9]{4,5}|[0-9]([ -]?[0-9]){11,18})\b)";
// 19 digits with a separator between every two.
inline constexpr std::size_t kCardCandidateMaxBytes = 37;

}  // namespace textveil::recognizers
