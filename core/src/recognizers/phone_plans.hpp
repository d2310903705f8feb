// The numbering plans that tools/generate-phone-plans.mjs writes into
// phone_plans.generated.cpp from libphonenumber's metadata; only the phone
// recognizer reads them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace textveil::recognizers::phone_plans {

struct PhonePlan {
  std::string_view region;           // ISO 3166-1 alpha-2, upper case; "" for a non-geographic code (+800, ...)
  std::string_view calling_code;     // 1 to 3 digits
  std::string_view national_prefix;  // digits dialled before a national number; "" for none
  std::string_view national_prefix_for_parsing;  // where it is a plain digit string other than that; else ""
  std::uint32_t possible_lengths;                // bit n set: a national significant number may have n digits
  // The number types' national-number patterns as one alternation, in our
  // regex syntax, each meant to match a whole national significant number.
  std::string_view pattern;
};

extern const std::span<const PhonePlan> plans;

}  // namespace textveil::recognizers::phone_plans
