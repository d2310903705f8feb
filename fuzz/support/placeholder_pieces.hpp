// A masked text with every occurrence of the mapping's placeholders cut out:
// what privacy properties look into.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "support/check.hpp"
#include "textveil/mapping.hpp"

namespace textveil::fuzz {

// Collects where each placeholder occurs, sorts those ranges by position and returns the text
// between them as views into `masked`, which must outlive them.
inline std::vector<std::string_view> pieces_outside_placeholders(std::string_view masked,
                                                                 const textveil::Mapping& mapping) {
  std::vector<std::pair<std::size_t, std::size_t>> cuts;
  for (const auto& m : mapping) {
    // Steps on by one byte, not a whole placeholder, so overlapping occurrences are found too.
    for (std::size_t p = masked.find(m.placeholder); p != std::string_view::npos;
         p = masked.find(m.placeholder, p + 1)) {
      cuts.emplace_back(p, p + m.placeholder.size());
    }
  }
  std::sort(cuts.begin(), cuts.end());
  std::vector<std::string_view> pieces;
  std::size_t pos = 0;
  for (const auto& [s, e] : cuts) {
    // "aa" in "aaa" gives cuts 0-2 and 1-3, and 1 < 2 aborts.
    require(s >= pos, "placeholder occurrences do not overlap");
    pieces.push_back(masked.substr(pos, s - pos));
    pos = e;
  }
  // The tail, empty when the text ends in a placeholder; n cuts give n + 1 pieces.
  pieces.push_back(masked.substr(pos));
  return pieces;
}

}  // namespace textveil::fuzz
