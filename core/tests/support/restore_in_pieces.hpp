// A text written to a restorer in pieces cut at random (inside keys and
// UTF-8 sequences too), the outputs joined: what restore() of the whole
// must equal.
#pragma once

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <string_view>

#include "textveil/restorer.hpp"

namespace textveil::testing {

// Pieces of 0 to `longest_piece` - 1 bytes.
inline std::string restore_in_pieces(Restorer& r, std::string_view text, std::mt19937& rng,
                                     std::size_t longest_piece = 9) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t n = std::min<std::size_t>(text.size() - at, rng() % longest_piece);
    out += r.write(text.substr(at, n)).value();
    at += n;
  }
  return out + r.end().value();
}

}  // namespace textveil::testing
