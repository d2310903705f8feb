// US Social Security numbers: the shape and the numbers never issued.
#pragma once

#include <cstddef>
#include <string_view>

namespace textveil::recognizers {

// Area, group and serial: hyphens, spaces or nothing between them, the
// same both times; "123-45 6789" is not a number anyone writes.
inline constexpr std::string_view kSsnCandidatePattern = R"(\b[0-9]{3}(-[0-9]{2}-| [0-9]{2} |[0-9]{2})[0-9]{4}\b)";
inline constexpr std::size_t kSsnCandidateMaxBytes = 11;

// Area not 000, 666 or 900-999, group not 00, serial not 0000.
bool is_issuable_ssn(std::string_view candidate) noexcept;

}  // namespace textveil::recognizers
