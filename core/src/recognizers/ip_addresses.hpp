// IPv4 and IPv6 addresses. Both candidates take the whole run of what an
// address is made of (dotted digits; hex, colons and whatever word glues
// to them), so the validator can refuse a run that is longer than an
// address ("1.2.3.4.5", "1:2:3:4:5:6:7:8:9", "std::vector"); the scan then
// moves past the run rather than into it, where "2.3.4.5" would pass.
#pragma once

#include <cstddef>
#include <string_view>

namespace textveil::recognizers {

// A leading "." takes in a dotted run that started earlier ("v1.2.3.4.5"
// searched again after "v1"), so it is refused too. Parts of up to four
// digits show a part that is too long.
inline constexpr std::string_view kIpv4CandidatePattern = R"(\.?\b[0-9]{1,4}(\.[0-9]{1,4}){3,7})";
inline constexpr std::size_t kIpv4CandidateMaxBytes = 1 + 4 + 7 * 5;

// Starts: a word glued to "::" (a C++ scope), a hex group and ':', or "::".
// Then hex, colons and glued word characters, an IPv4 tail, a zone index.
// The run is long enough for a SHA-512 fingerprint ("ab:cd:…", 191
// bytes) to be one candidate rather than pieces, one of which could pass.
inline constexpr std::string_view kIpv6CandidatePattern =
    R"((\b[0-9A-Za-z_]{1,16}::|\b[0-9A-Fa-f]{1,4}:|::)[0-9A-Za-z_:]{0,250}((\.[0-9]{1,4}){1,4})?)"
    R"((%[0-9A-Za-z_]([0-9A-Za-z_.-]{0,14}[0-9A-Za-z_])?)?)";
inline constexpr std::size_t kIpv6CandidateMaxBytes = 18 + 250 + 4 * 5 + 17;

// Four decimal octets of at most three digits, each 0-255; leading zeros
// allowed ("010.000.000.001": some parsers read it as octal, all as an
// address).
bool is_ipv4_address(std::string_view candidate) noexcept;

// RFC 4291 text forms: eight groups of one to four hex digits, one "::"
// for a run of zero groups, an IPv4 tail for the last two groups, a zone
// index after '%'. At least one decimal digit: words spelled in hex
// ("dead::beef", "a::b") and "::" alone are not read as addresses.
bool is_ipv6_address(std::string_view candidate) noexcept;

}  // namespace textveil::recognizers
