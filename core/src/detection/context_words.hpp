// Words that tell a number's kind when its shape cannot: "patient" before
// a record number, "phone" before a bare run of digits.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace textveil::detection {

// Whether one of `lowered_words` begins a word in the kContextWindowBytes
// before `start`, compared lower-cased. A word begins where no letter or
// digit comes before it ('_' and the letters of scripts written without
// spaces do not glue), and one of five characters or more may go on (a key
// like phoneNumber, phone_2 or Telefonnummer still names a phone); a
// shorter one must end there too ("tel", not telemetry).
bool context_precedes(std::string_view text, std::size_t start, const std::vector<std::string>& lowered_words);

std::vector<std::string> lowered_words(const std::vector<std::string>& words);

}  // namespace textveil::detection
