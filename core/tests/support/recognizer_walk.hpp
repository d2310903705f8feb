// The detection walk for one recognizer, for tests until recognizers run in
// the detector: search the candidate pattern from p, keep a candidate the
// validator accepts and go on from its end, or drop it and search again
// from one character after its start.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "regex/compile_options.hpp"

namespace textveil::testing {

// The kept candidates, as views into `text`. The pattern must compile.
std::vector<std::string_view> recognize_all(std::string_view pattern,
                                            const std::function<bool(std::string_view)>& validator,
                                            std::string_view text, const regex::CompileOptions& options = {});

}  // namespace textveil::testing
