// Simple case folding by binary search over the generated table: about
// 1,500 entries, 11 probes. ASCII is answered without it.
#include <algorithm>

#include "unicode/tables.hpp"
#include "unicode/unicode.hpp"

namespace textveil::unicode {

char32_t simple_case_fold(char32_t cp) noexcept {
  if (cp < 0x80) return cp >= U'A' && cp <= U'Z' ? cp ^ 0x20 : cp;
  const auto& table = tables::simple_case_folding;
  const auto it = std::lower_bound(table.begin(), table.end(), cp,
                                   [](const tables::CaseFoldingEntry& e, char32_t c) { return e.code_point < c; });
  return it != table.end() && it->code_point == cp ? it->folded : cp;
}

}  // namespace textveil::unicode
