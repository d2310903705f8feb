// A value written as the body of a JSON string, byte for byte what
// JSON.stringify(value).slice(1, -1) gives in JavaScript: `"` and `\`
// escaped, control characters as \b \f \n \r \t or \u00xx, everything else
// as it is (`/` and U+2028 included). A surrogate encoded on its own in
// three bytes (WTF-8, how the binding hands over a JavaScript string with
// a lone surrogate) is written \udxxx, as JSON.stringify writes a lone
// surrogate; other bytes that are not UTF-8 pass through unchanged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace textveil::restoring {

// No value grows more: a control character's one byte becomes \u00xx.
inline constexpr std::size_t kJsonStringBodyMostBytesPerByte = 6;

void append_json_string_body(std::string& out, std::string_view value);

// The size append_json_string_body adds, without writing it.
std::size_t json_string_body_size(std::string_view value) noexcept;

}  // namespace textveil::restoring
