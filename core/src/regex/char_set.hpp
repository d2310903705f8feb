// A set of Unicode scalar values as sorted, disjoint, non-adjacent ranges.
#pragma once

#include <span>
#include <vector>

#include "unicode/unicode.hpp"

namespace textveil::regex {

using unicode::CodePointRange;

inline constexpr char32_t kMaxCodePoint = 0x10FFFF;

class CharSet {
 public:
  CharSet() = default;
  static CharSet single(char32_t cp) { return range(cp, cp); }
  // Both ends are inclusive; first above last gives the empty set.
  static CharSet range(char32_t first, char32_t last);
  // The input may be unsorted or overlapping, since normalize sorts and merges it.
  static CharSet from_ranges(std::span<const CodePointRange> ranges);
  static CharSet everything() { return range(0, kMaxCodePoint); }

  void add(const CharSet& other);
  void remove(const CharSet& other);
  CharSet complement() const;

  bool contains(char32_t cp) const noexcept;
  bool empty() const noexcept { return ranges_.empty(); }
  // A view into this set's own storage, so changing or destroying the set invalidates it.
  std::span<const CodePointRange> ranges() const noexcept { return ranges_; }

  friend bool operator==(const CharSet& a, const CharSet& b) noexcept;

 private:
  void normalize();
  // Equal sets hold identical lists, which lets operator== compare range by range.
  std::vector<CodePointRange> ranges_;
};

}  // namespace textveil::regex
