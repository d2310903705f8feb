// The fixed pattern of each built-in entity type.
#pragma once

#include <string_view>

namespace textveil::detection {

inline constexpr std::string_view kEmailPattern =
    R"(\b[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Z|a-z]{2,}\b)";
inline constexpr std::string_view kPhonePattern = R"(\b\d{3}[-.]?\d{3}(-\d{4})?\b)";
inline constexpr std::string_view kSsnPattern = R"(\b\d{3}[-]?\d{2}[-]?\d{4}\b)";
// Each separator is optional on its own, so 1234-56781234 5678 matches too.
inline constexpr std::string_view kCreditCardPattern = R"(\b\d{4}[- ]?\d{4}[- ]?\d{4}[- ]?\d{4}\b)";
inline constexpr std::string_view kIpAddressPattern = R"(\b\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3}\b)";
inline constexpr std::string_view kUrlPattern = R"(\bhttps?://[^\s]+\b)";

}  // namespace textveil::detection
