#include "recognizers/luhn.hpp"

namespace textveil::recognizers {

bool luhn_check_digit_matches(std::string_view digits) noexcept {
  if (digits.size() < 2) return false;
  unsigned sum = 0;
  bool doubled = false;  // from the right: the check digit itself is not doubled
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it < '0' || *it > '9') return false;
    unsigned d = static_cast<unsigned>(*it - '0');
    if (doubled) d = d * 2 > 9 ? d * 2 - 9 : d * 2;
    sum += d;
    doubled = !doubled;
  }
  return sum % 10 == 0;
}

}  // namespace textveil::recognizers
