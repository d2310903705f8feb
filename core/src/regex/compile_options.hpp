// How patterns are compiled; the defaults are the engine's plain dialect.
#pragma once

namespace textveil::regex {

struct CompileOptions {
  // For \b only, letters of the scripts written without spaces (see
  // unicode::is_spaceless_script_letter) count as non-word characters, so
  // the ends of a Latin run glued to them are boundaries: \bjane\b finds
  // "jane" in "あればjaneまで". \w and classes still contain those letters.
  bool spaceless_scripts_break_words = false;
};

}  // namespace textveil::regex
