/*
 * Decides whether a context word stands shortly before a match. lowered_words prepares the words
 * once, and context_precedes lowers the text before the match the same way, so a plain find
 * compares the two. The glue checks then drop hits inside longer words.
 */
#include "detection/context_words.hpp"

#include "textveil/detector_options.hpp"
#include "unicode/unicode.hpp"
#include "unicode/utf8.hpp"

namespace textveil::detection {

namespace {

bool glues(char32_t cp) {
  return cp != U'_' && unicode::is_word_character(cp) && !unicode::is_spaceless_script_letter(cp);
}

bool glues_before(std::string_view text, std::size_t pos) {
  return pos > 0 && glues(unicode::decode_utf8_before(text, pos).code_point);
}

bool glues_after(std::string_view text, std::size_t pos) {
  return pos < text.size() && glues(unicode::decode_utf8(text, pos).code_point);
}

// Short words begin too many others ("call" in callback, "tel" in
// telemetry): they count as whole words only.
constexpr std::size_t kShortestWordPrefix = 5;

std::size_t character_count(std::string_view word) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < word.size(); i += unicode::utf8_unit_length(word, i)) ++n;
  return n;
}

}  // namespace

bool context_precedes(std::string_view text, std::size_t start, const std::vector<std::string>& lowered_words) {
  std::size_t from = start > kContextWindowBytes ? start - kContextWindowBytes : 0;
  while (from > 0 && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) --from;
  const std::string window = unicode::to_lower_full(text.substr(from, start - from));
  for (const std::string& word : lowered_words) {
    // Goes on one byte past a refused hit, since a later one may still count.
    for (std::size_t at = window.find(word); at != std::string::npos; at = window.find(word, at + 1)) {
      // The window's own first character has nothing before it to glue to.
      if (glues_before(window, at)) continue;
      // Counted in characters, not bytes: "größe" has 7 bytes but 5 characters, so it may go on.
      // The window ends at `start`, so in "tel5551234" the digits of the match do not glue to
      // "tel".
      if (character_count(word) < kShortestWordPrefix && glues_after(window, at + word.size())) continue;
      return true;
    }
  }
  return false;
}

std::vector<std::string> lowered_words(const std::vector<std::string>& words) {
  std::vector<std::string> lowered;
  for (const std::string& word : words) {
    // An empty word would be found at every position, so it is dropped.
    if (!word.empty()) lowered.push_back(unicode::to_lower_full(word));
  }
  return lowered;
}

}  // namespace textveil::detection
