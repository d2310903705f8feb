#include "recognizers/ip_addresses.hpp"

namespace textveil::recognizers {

namespace {

bool is_hex(char c) noexcept { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// One to four hex digits, the whole of `group`.
bool is_hex_group(std::string_view group) noexcept {
  if (group.empty() || group.size() > 4) return false;
  for (char c : group) {
    if (!is_hex(c)) return false;
  }
  return true;
}

// Counts the groups of a ':'-separated list with no empty group; -1 if
// any group is not hex. An empty list has none.
int hex_group_count(std::string_view list) noexcept {
  if (list.empty()) return 0;
  int count = 0;
  std::size_t from = 0;
  while (true) {
    const std::size_t colon = list.find(':', from);
    const std::string_view group = list.substr(from, colon == std::string_view::npos ? colon : colon - from);
    if (!is_hex_group(group)) return -1;
    ++count;
    if (colon == std::string_view::npos) return count;
    from = colon + 1;
  }
}

}  // namespace

bool is_ipv4_address(std::string_view candidate) noexcept {
  int parts = 0;
  std::size_t i = 0;
  while (true) {
    std::size_t digits = 0;
    unsigned value = 0;
    while (i < candidate.size() && candidate[i] >= '0' && candidate[i] <= '9') {
      value = value * 10 + static_cast<unsigned>(candidate[i] - '0');
      ++digits;
      ++i;
      if (digits > 3) return false;
    }
    if (digits == 0 || value > 255) return false;
    ++parts;
    if (i == candidate.size()) return parts == 4;
    if (candidate[i] != '.' || parts == 4) return false;
    ++i;
  }
}

bool is_ipv6_address(std::string_view candidate) noexcept {
  const std::size_t percent = candidate.find('%');
  if (percent + 1 == candidate.size()) return false;  // a zone index is never empty
  std::string_view address = candidate.substr(0, percent);
  if (address.find_first_of("0123456789") == std::string_view::npos) return false;

  // An IPv4 tail stands for the last two groups. Cut off, it leaves the
  // groups before it and their ':' ("1:…:6:" or "::ffff:"), or the
  // elision itself ("::").
  int tail_groups = 0;
  if (address.find('.') != std::string_view::npos) {
    const std::size_t colon = address.rfind(':');
    if (colon == std::string_view::npos || !is_ipv4_address(address.substr(colon + 1))) return false;
    tail_groups = 2;
    const bool after_elision = colon > 0 && address[colon - 1] == ':';
    address = address.substr(0, after_elision ? colon + 1 : colon);
    if (address.empty()) return false;
  }

  const std::size_t elision = address.find("::");
  if (elision == std::string_view::npos) {
    return hex_group_count(address) + tail_groups == 8;
  }
  if (address.find("::", elision + 1) != std::string_view::npos) return false;
  const int before = hex_group_count(address.substr(0, elision));
  const int after = hex_group_count(address.substr(elision + 2));
  if (before < 0 || after < 0) return false;
  return before + after + tail_groups <= 7;
}

}  // namespace textveil::recognizers
