// MAC (EUI-48) addresses: six pairs of hex digits joined by ':' or by
// '-', the same all through, or Cisco's three groups of four joined by '.'.
#pragma once

#include <cstddef>
#include <string_view>

namespace textveil::recognizers {

// The whole run of groups and separators, the groups taking any word
// characters glued to them, so a seventh group or a longer one is seen
// and the run refused; the scan then moves past it. Runs of up to 64
// groups (a SHA-512 fingerprint) are one candidate: a longer run is cut,
// and a last piece of exactly six groups would pass. The first group must
// be hex, so a label glued in front ("MAC:00:1a:…") stays outside.
inline constexpr std::string_view kMacCandidatePattern = R"(\b[0-9A-Fa-f]{1,5}([:.-][0-9A-Za-z_]{1,5}){2,63})";
inline constexpr std::size_t kMacCandidateMaxBytes = 5 + 63 * 6;

bool is_mac_address(std::string_view candidate) noexcept;

}  // namespace textveil::recognizers
