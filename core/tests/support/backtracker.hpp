// An obviously correct reference matcher for tests: plain recursive
// backtracking over the syntax tree, trying starts left to right and
// quantifiers greedily. Exponential in the worst case; short inputs only.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "regex/ast.hpp"
#include "regex/regex.hpp"

namespace textveil::testing {

std::optional<regex::Match> backtrack_find(const regex::Node& root, std::string_view text, std::size_t from,
                                           const regex::CompileOptions& options = {});

std::vector<regex::Match> backtrack_find_all(const regex::Node& root, std::string_view text,
                                             const regex::CompileOptions& options = {});

// Whether some way of matching `root` spans the whole text.
bool backtrack_matches_whole(const regex::Node& root, std::string_view text, const regex::CompileOptions& options = {});

}  // namespace textveil::testing
