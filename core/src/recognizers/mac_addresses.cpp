/*
 * Tries the candidate against three fixed layouts, each with a single separator, so mixed
 * separators fit none.
 */
#include "recognizers/mac_addresses.hpp"

namespace textveil::recognizers {

namespace {

bool is_hex(char c) noexcept { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// `groups` groups of `width` hex digits, each pair joined by `separator`.
bool has_layout(std::string_view text, std::size_t groups, std::size_t width, char separator) noexcept {
  // Six groups of two need 12 + 5 = 17 bytes, so a missing or extra group fails here.
  if (text.size() != groups * width + (groups - 1)) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // For width 2, separators belong at indexes 2, 5, 8, 11 and 14.
    const bool separator_place = (i + 1) % (width + 1) == 0;
    if (separator_place ? text[i] != separator : !is_hex(text[i])) return false;
  }
  return true;
}

}  // namespace

bool is_mac_address(std::string_view candidate) noexcept {
  return has_layout(candidate, 6, 2, ':') || has_layout(candidate, 6, 2, '-') || has_layout(candidate, 3, 4, '.');
}

}  // namespace textveil::recognizers
