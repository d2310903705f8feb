// Word boundaries for terms matched as whole words. A word character joins
// its neighbours into one word, except a letter of a script written without
// spaces (山田 stands alone in 山田さん). A side of a term that ends in
// anything else (punctuation: C++, @acme) needs no boundary.
#pragma once

#include <cstddef>
#include <string_view>

namespace textveil::detection {

bool joins_words(char32_t cp) noexcept;

// Whether the unit that ends at `pos` joins words; none does before the
// text's start. Invalid bytes never join.
bool joins_words_before(std::string_view text, std::size_t pos) noexcept;

// Whether text[start, end) stands as a whole word: where its first (last)
// character joins words, the one before (after) it does not.
bool stands_as_whole_word(std::string_view text, std::size_t start, std::size_t end) noexcept;

}  // namespace textveil::detection
