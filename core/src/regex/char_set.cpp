/*
 * Set algebra on code point ranges. Bulk changes append ranges in any order and then call
 * normalize, which restores the sorted, merged form that complement, contains and equality rely
 * on. Removal is built from complement and union.
 */
#include "regex/char_set.hpp"

#include <algorithm>

namespace textveil::regex {

CharSet CharSet::range(char32_t first, char32_t last) {
  CharSet s;
  if (first <= last) s.ranges_.push_back({first, last});
  return s;
}

CharSet CharSet::from_ranges(std::span<const CodePointRange> ranges) {
  CharSet s;
  s.ranges_.assign(ranges.begin(), ranges.end());
  s.normalize();
  return s;
}

void CharSet::add(const CharSet& other) {
  ranges_.insert(ranges_.end(), other.ranges_.begin(), other.ranges_.end());
  normalize();
}

void CharSet::remove(const CharSet& other) {
  // A minus B is the complement of (everything outside A, plus B).
  CharSet outside = complement();
  outside.add(other);
  *this = outside.complement();
}

CharSet CharSet::complement() const {
  CharSet out;
  char32_t next = 0;
  for (const auto& r : ranges_) {
    if (r.first > next) out.ranges_.push_back({next, r.first - 1});
    // For 0x61 to 0x7A this leaves 0 to 0x60 and 0x7B upwards; a range ending at kMaxCodePoint
    // moves next past it, so no tail is added.
    next = r.last + 1;
  }
  if (next <= kMaxCodePoint) out.ranges_.push_back({next, kMaxCodePoint});
  return out;
}

bool CharSet::contains(char32_t cp) const noexcept {
  auto it = std::upper_bound(ranges_.begin(), ranges_.end(), cp,
                             [](char32_t c, const CodePointRange& r) { return c < r.first; });
  // Only the last range starting at or before cp can hold it.
  return it != ranges_.begin() && cp <= std::prev(it)->last;
}

bool operator==(const CharSet& a, const CharSet& b) noexcept {
  return std::equal(
      a.ranges_.begin(), a.ranges_.end(), b.ranges_.begin(), b.ranges_.end(),
      [](const CodePointRange& x, const CodePointRange& y) { return x.first == y.first && x.last == y.last; });
}

void CharSet::normalize() {
  std::sort(ranges_.begin(), ranges_.end(),
            [](const CodePointRange& a, const CodePointRange& b) { return a.first < b.first; });
  std::vector<CodePointRange> merged;
  for (const auto& r : ranges_) {
    // The + 1 also joins ranges that merely touch: 0 to 9 and 10 to 19 become 0 to 19.
    if (!merged.empty() && r.first <= merged.back().last + 1) {
      merged.back().last = std::max(merged.back().last, r.last);
    } else {
      merged.push_back(r);
    }
  }
  ranges_ = std::move(merged);
}

}  // namespace textveil::regex
