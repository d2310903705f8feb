// Whether a national significant number is one of a plan's numbers: each
// plan's pattern compiled once per process, on first use, shared by every
// thread.
#pragma once

#include <cstddef>
#include <string_view>

namespace textveil::recognizers {

// `plan` indexes phone_plans::plans; `digits` is ASCII digits only.
bool plan_matches_whole(std::size_t plan, std::string_view digits);

}  // namespace textveil::recognizers
