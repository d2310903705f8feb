// Pattern text to syntax tree, refusing every construct we do not support.
#pragma once

#include <string_view>

#include "regex/ast.hpp"
#include "regex/compile_error.hpp"
#include "textveil/result.hpp"

namespace textveil::regex {

inline constexpr int kMaxNesting = 250;
inline constexpr int kMaxRepeat = 1000;

Result<Node, CompileError> parse_pattern(std::string_view pattern);

}  // namespace textveil::regex
