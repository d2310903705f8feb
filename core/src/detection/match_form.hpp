// Terms and the text written so that a plain byte search honours a
// TermMatching: the existing literal searchers then find every term in one
// pass, however many there are.
//
// Each unit of UTF-8 is written in turn. With ignore_case a character is
// written as its simple case folding (its length may change: U+212A, three
// bytes, becomes "k"). With whole_words a marker byte, 0xFF, is written
// wherever the text goes from a character that joins words to one that
// does not, or back, and after a last character that joins; a term is
// written the same way as if it were a whole text, so one whose first
// (last) character joins words begins (ends) with a marker and occurs only
// where the text has a boundary. An invalid byte is written as two bytes,
// 0xF8 or 0xF9 and a continuation byte, so a marker never stands for a
// text byte. No written term begins with a continuation byte, so every
// occurrence begins, and ends, on a written unit: each maps back to a span
// of whole characters of the text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "textveil/term_matching.hpp"

namespace textveil::detection {

class MatchForm {
 public:
  static constexpr char kBoundary = '\xFF';

  explicit MatchForm(TermMatching matching) noexcept : matching_(matching) {}

  // What `term` is searched as.
  std::string term(std::string_view term) const;

  // The `joins` of the unit at text[pos], pos on a unit's start.
  bool joins_before(std::string_view text, std::size_t pos) const noexcept;
  // Appends the unit at text[pos] and returns its length in the text.
  // `joins` tells whether the unit before it joined words, and becomes
  // whether this one does.
  std::size_t append_unit(std::string& out, std::string_view text, std::size_t pos, bool& joins) const;
  // Appends what follows the text's last unit.
  void append_end(std::string& out, bool joins) const;

 private:
  TermMatching matching_;
};

}  // namespace textveil::detection
