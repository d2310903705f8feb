// Syntax trees to programs: a forward one that finds where the leftmost-first
// match ends (unanchored, with a lowest-priority skip loop in front), and for
// each pattern a reversed, anchored one that finds where its match starts.
// Several patterns share the forward program as alternatives in the order
// given; each ends in a Match carrying its index, so the scan knows which
// pattern matched.
#pragma once

#include <span>
#include <vector>

#include "regex/ast.hpp"
#include "regex/program.hpp"
#include "regex/compile_error.hpp"
#include "textveil/result.hpp"

namespace textveil::regex {

// 10 MiB of compiled form, counted in instructions.
inline constexpr std::size_t kMaxProgramInsts = (10u << 20) / sizeof(Inst);

struct CompiledPrograms {
  SetTable sets;
  Program forward;
  std::vector<Program> reverse;  // one per pattern
};

// `roots` is not empty.
Result<CompiledPrograms, CompileError> compile_programs(std::span<const Node> roots);

}  // namespace textveil::regex
