// How an Anonymizer makes the placeholder of a value new to a call or a
// session: drawn at random (the default), numbered per label, or derived
// from the value with the caller's key.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace textveil {

enum class PlaceholderStyle : std::uint8_t {
  Drawn,     // LABEL_ and 32 random hex digits
  Numbered,  // LABEL_1, LABEL_2, ... per label
  Derived,   // LABEL_ and 32 hex digits of a keyed PRF of the label and value
};

inline constexpr std::size_t kPlaceholderKeyBytes = 32;

struct PlaceholderOptions {
  PlaceholderStyle style = PlaceholderStyle::Drawn;
  std::array<unsigned char, kPlaceholderKeyBytes> key{};  // Derived only
};

// Zeroes the key where the compiler cannot drop the writes.
void erase_key(PlaceholderOptions& options) noexcept;

}  // namespace textveil
