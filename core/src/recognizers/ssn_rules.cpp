#include "recognizers/ssn_rules.hpp"

#include <array>

namespace textveil::recognizers {

bool is_issuable_ssn(std::string_view candidate) noexcept {
  std::array<char, 9> d{};
  std::size_t count = 0;
  for (char c : candidate) {
    if (c == '-' || c == ' ') continue;
    if (c < '0' || c > '9' || count == d.size()) return false;
    d[count++] = c;
  }
  if (count != d.size()) return false;
  const std::string_view area(d.data(), 3), group(d.data() + 3, 2), serial(d.data() + 5, 4);
  // 900-999 were never issued (ITINs and advertising numbers use them).
  if (area == "000" || area == "666" || area[0] == '9') return false;
  return group != "00" && serial != "0000";
}

}  // namespace textveil::recognizers
