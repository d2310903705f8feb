// Why a pattern does not compile: what the parser and the compiler report,
// apart from the facade that uses them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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
  NoPatterns,  // an empty set of patterns
};

struct CompileError {
  CompileErrorCode code;
  std::size_t offset;   // byte offset into the pattern
  std::string message;  // names the construct and the offset; may quote the pattern
};

// What went wrong, in fixed words that never quote the pattern ("unsupported
// escape"): for messages about patterns whose text must not be shown.
std::string_view describe(CompileErrorCode code) noexcept;

}  // namespace textveil::regex
