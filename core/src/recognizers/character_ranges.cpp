/*
 * Subtracts one sorted list of code point ranges from another in a single forward pass, and writes
 * ranges as the inside of a regex bracket class.
 */
#include "recognizers/character_ranges.hpp"

#include <algorithm>

#include "unicode/utf8.hpp"

namespace textveil::recognizers {

namespace {

void append_class_char(std::string& out, char32_t c) {
  if (c == '\\' || c == ']' || c == '[' || c == '^' || c == '-') out += '\\';
  unicode::append_utf8(out, c);
}

}  // namespace

std::vector<unicode::CodePointRange> ranges_without(std::span<const unicode::CodePointRange> from,
                                                    std::span<const unicode::CodePointRange> removed) {
  std::vector<unicode::CodePointRange> out;
  std::size_t r = 0;
  for (unicode::CodePointRange range : from) {
    char32_t first = range.first;
    while (r < removed.size() && removed[r].last < first) ++r;
    // `k` runs ahead while `r` stays, because one removed range can reach into the next range of
    // `from`. Taking e-g out of a-z emits a-d here, moves `first` to h, and leaves h-z for after
    // the loop.
    for (std::size_t k = r; k < removed.size() && removed[k].first <= range.last; ++k) {
      if (removed[k].first > first) out.push_back({first, static_cast<char32_t>(removed[k].first - 1)});
      if (removed[k].last >= range.last) {
        // Puts `first` past the end, so the check after the loop emits nothing more.
        first = range.last + 1;
        break;
      }
      first = std::max<char32_t>(first, removed[k].last + 1);
    }
    if (first <= range.last) out.push_back({first, range.last});
  }
  return out;
}

std::string class_body(std::span<const unicode::CodePointRange> ranges) {
  std::string out;
  for (unicode::CodePointRange range : ranges) {
    append_class_char(out, range.first);
    if (range.last == range.first) continue;
    // Two neighbours are written side by side ("ab"); a hyphen appears from three on ("a-c").
    if (range.last > range.first + 1) out += '-';
    append_class_char(out, range.last);
  }
  return out;
}

}  // namespace textveil::recognizers
