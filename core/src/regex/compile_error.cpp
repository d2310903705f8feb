/*
 * Maps each error code to a fixed phrase. The views refer to string literals, so they stay valid
 * for the whole run and nothing is allocated.
 */
#include "regex/compile_error.hpp"

namespace textveil::regex {

std::string_view describe(CompileErrorCode code) noexcept {
  // There is no default label, so a compiler that warns about unhandled enumerators can point out
  // a new code without a phrase.
  switch (code) {
    case CompileErrorCode::UnsupportedConstruct: return "unsupported construct";
    case CompileErrorCode::UnsupportedEscape: return "unsupported escape";
    case CompileErrorCode::TrailingBackslash: return "trailing backslash";
    case CompileErrorCode::MissingParenthesis: return "missing closing parenthesis";
    case CompileErrorCode::UnmatchedParenthesis: return "unmatched closing parenthesis";
    case CompileErrorCode::MissingBracket: return "missing closing bracket";
    case CompileErrorCode::InvalidRange: return "invalid class range";
    case CompileErrorCode::EmptyClass: return "empty class";
    case CompileErrorCode::MissingRepeatArgument: return "repetition with nothing to repeat";
    case CompileErrorCode::InvalidRepeat: return "invalid repetition";
    case CompileErrorCode::RepeatTooLarge: return "repetition count too large";
    case CompileErrorCode::NestingTooDeep: return "nesting too deep";
    case CompileErrorCode::PatternTooLarge: return "pattern too large";
    case CompileErrorCode::InvalidUtf8: return "invalid UTF-8";
    case CompileErrorCode::NoPatterns: return "no patterns given";
  }
  // Reached only by a value matching no case, such as an integer cast to the enum.
  return "unknown compile error";
}

}  // namespace textveil::regex
