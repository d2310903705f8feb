// Why a pattern does not compile: what the parser and the compiler report,
// apart from the facade that uses them.
#pragma once

#include <cstddef>
#include <string>

namespace textveil::regex {

enum class CompileErrorCode {
  UnsupportedConstruct,
  UnsupportedEscape,
  TrailingBackslash,
  MissingParenthesis,
  UnmatchedParenthesis,
  MissingBracket,
  InvalidRange,
  EmptyClass,
  MissingRepeatArgument,
  InvalidRepeat,
  RepeatTooLarge,
  NestingTooDeep,
  PatternTooLarge,
  InvalidUtf8,
};

struct CompileError {
  CompileErrorCode code;
  std::size_t offset;   // byte offset into the pattern
  std::string message;  // names the construct and the offset
};

}  // namespace textveil::regex
