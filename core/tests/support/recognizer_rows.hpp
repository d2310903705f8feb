// The detection walk for one built-in recognizer row, for its tests until
// recognizers run in the detector: search from p, check the candidate, and
// on a refusal look again where the row says (one character after the
// candidate's start, or past its run); on success go on from its end.
// Unlike recognizer_walk.hpp's, it follows the row's AfterRefusal and
// compiles each row once, with spaceless_scripts_break_words.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "recognizers/builtin_recognizers.hpp"

namespace textveil::testing {

using Span = std::pair<std::size_t, std::size_t>;  // [start, end) in bytes

// The values the row of `selecting_name` finds in `text`.
std::vector<Span> recognize_row(std::string_view selecting_name, std::string_view text);

// The text of each span, which reads better in a failing test.
std::vector<std::string> recognized_values(std::string_view selecting_name, std::string_view text);

// A text and the values a recognizer must find in it, in order.
struct RecognizerCase {
  const char* name;
  std::string text;
  std::vector<std::string> values;
};

inline void PrintTo(const RecognizerCase& c, std::ostream* os) { *os << c.name; }

// The spans of `values` in `text`, each searched after the one before.
std::vector<Span> spans_in_order(std::string_view text, const std::vector<std::string>& values);

// Both the values (readable when they differ) and their exact spans.
void expect_recognized(std::string_view selecting_name, const RecognizerCase& c);

// A test name from the case's name.
struct CaseName {
  template <class Info>
  std::string operator()(const Info& info) const {
    return info.param.name;
  }
};

}  // namespace textveil::testing
