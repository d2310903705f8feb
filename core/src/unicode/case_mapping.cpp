// Full case mapping over UTF-8.
//
// Each direction's table is a sorted array of 8-byte entries (code point,
// offset and length of its replacement in a pool of UTF-8), found by binary
// search: about 1,500 entries, so 11 probes in 12 KiB. Keeping replacements as
// UTF-8 lets a mapping, one code point or an expansion like "SS", be appended
// as bytes with no re-encoding. A flat per-code-point array would take
// megabytes, and a two-level table would trade a larger, harder-to-check
// layout for speed that the ASCII fast path already gives the common case.
#include <algorithm>

#include "unicode/tables.hpp"
#include "unicode/unicode.hpp"
#include "unicode/utf8.hpp"

namespace textveil::unicode {

namespace {

const tables::CaseMappingEntry* find_mapping(const tables::CaseMappingTable& table, char32_t cp) noexcept {
  const auto it = std::lower_bound(table.entries.begin(), table.entries.end(), cp,
                                   [](const tables::CaseMappingEntry& e, char32_t c) { return e.code_point < c; });
  return it != table.entries.end() && it->code_point == cp ? &*it : nullptr;
}

// In ASCII only the letters map, each to its other case one bit away; the
// tables agree, and the tests hold them to it.
std::string map_case(std::string_view text, const tables::CaseMappingTable& table, char ascii_from_first,
                     char ascii_from_last) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char byte = text[pos];
    if (static_cast<unsigned char>(byte) < 0x80) {
      const bool maps = byte >= ascii_from_first && byte <= ascii_from_last;
      out.push_back(maps ? static_cast<char>(byte ^ 0x20) : byte);
      ++pos;
      continue;
    }
    const DecodedChar c = decode_utf8(text, pos);
    // Past ASCII a one-byte unit is an invalid byte, which decode_utf8 reports
    // as U+FFFD; copying the unit keeps the byte itself.
    const tables::CaseMappingEntry* mapping = c.length > 1 ? find_mapping(table, c.code_point) : nullptr;
    if (mapping != nullptr) {
      out.append(table.replacements.substr(mapping->replacement_offset, mapping->replacement_length));
    } else {
      out.append(text.substr(pos, c.length));
    }
    pos += c.length;
  }
  return out;
}

}  // namespace

std::string to_lower_full(std::string_view utf8) { return map_case(utf8, tables::lower_case_mapping, 'A', 'Z'); }

std::string to_upper_full(std::string_view utf8) { return map_case(utf8, tables::upper_case_mapping, 'a', 'z'); }

}  // namespace textveil::unicode
