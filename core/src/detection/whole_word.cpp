/*
 * Decides word boundaries from single characters: joins_words classes one, and the other functions
 * decode the units beside a position and ask it.
 */
#include "detection/whole_word.hpp"

#include "unicode/unicode.hpp"
#include "unicode/utf8.hpp"

namespace textveil::detection {

namespace {

// decode_utf8 gives an invalid byte as U+FFFD, which joins nothing.
bool unit_joins(unicode::DecodedChar c) noexcept { return joins_words(c.code_point); }

}  // namespace

bool joins_words(char32_t cp) noexcept {
  return unicode::is_word_character(cp) && !unicode::is_spaceless_script_letter(cp);
}

bool joins_words_before(std::string_view text, std::size_t pos) noexcept {
  return pos != 0 && unit_joins(unicode::decode_utf8_before(text, pos));
}

bool stands_as_whole_word(std::string_view text, std::size_t start, std::size_t end) noexcept {
  // An empty span has no first or last character to check, and the decodes below need one.
  if (start >= end) return true;
  const std::string_view value = text.substr(start, end - start);
  // A side fails only if the characters on both sides of it join: cat fails in cats, C++ passes in
  // C++x.
  if (unit_joins(unicode::decode_utf8(value, 0)) && joins_words_before(text, start)) return false;
  if (unit_joins(unicode::decode_utf8_before(value, value.size())) && end < text.size() &&
      unit_joins(unicode::decode_utf8(text, end))) {
    return false;
  }
  return true;
}

}  // namespace textveil::detection
