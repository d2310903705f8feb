// Short words over "abK_": keys, values and texts of the restoring tests,
// drawn so that keys nest, overlap, repeat and complete each other.
#pragma once

#include <cstddef>
#include <random>
#include <string>

namespace textveil::testing {

// Up to `max` letters, each of a, b, K or _.
inline std::string key_word(std::mt19937& rng, std::size_t max) {
  static constexpr char kLetters[] = "abK_";
  std::string s;
  const std::size_t n = rng() % (max + 1);
  for (std::size_t i = 0; i < n; ++i) s.push_back(kLetters[rng() % 4]);
  return s;
}

}  // namespace textveil::testing
