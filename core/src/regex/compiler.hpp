// Syntax tree to programs: a forward one that finds where the leftmost-first
// match ends (unanchored, with a lowest-priority skip loop in front), and a
// reversed, anchored one that finds where that match starts.
#pragma once

#include "regex/ast.hpp"
#include "regex/program.hpp"
#include "regex/regex.hpp"

namespace textveil::regex {

// 10 MiB of compiled form, counted in instructions.
inline constexpr std::size_t kMaxProgramInsts = (10u << 20) / sizeof(Inst);

struct CompiledPrograms {
  SetTable sets;
  Program forward;
  Program reverse;
};

Result<CompiledPrograms, CompileError> compile_programs(const Node& root);

}  // namespace textveil::regex
