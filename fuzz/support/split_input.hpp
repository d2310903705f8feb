// Splits fuzz bytes on a separator byte. The separators used (0xFE, 0xFF)
// never occur in well-formed UTF-8, so no piece loses a character to them.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace textveil::fuzz {

inline std::vector<std::string_view> split_on(std::string_view bytes, char separator, std::size_t max_pieces) {
  std::vector<std::string_view> pieces;
  std::size_t begin = 0;
  while (pieces.size() + 1 < max_pieces) {
    const std::size_t cut = bytes.find(separator, begin);
    if (cut == std::string_view::npos) break;
    pieces.push_back(bytes.substr(begin, cut - begin));
    begin = cut + 1;
  }
  pieces.push_back(bytes.substr(begin));
  return pieces;
}

}  // namespace textveil::fuzz
