// Strings for JavaScript, which holds them as UTF-16. V8 decodes UTF-8
// that is not ASCII slowly (a third of a call on mixed-script text), so
// the binding decodes well-formed UTF-8 itself and hands V8 code units.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace textveil::binding {

// UTF-16 code units of well-formed UTF-8: one per character, two for
// characters beyond the BMP (lead bytes F0 to F4).
std::uint32_t utf16_length(std::string_view utf8) noexcept;

// Whether every byte is below 0x80.
bool is_ascii(std::string_view text) noexcept;

// The UTF-16 form of `utf8` into `out`; false, with `out` unspecified, when
// `utf8` is not well-formed (overlong forms, surrogates and code points past
// U+10FFFF included), which the caller leaves to V8 and its replacements.
bool utf8_to_utf16(std::string_view utf8, std::u16string& out);

// WTF-8 of UTF-16 code units: UTF-8, except that a surrogate without its
// other half keeps its code point in three bytes rather than becoming
// U+FFFD, as V8's own UTF-8 gives it.
std::string utf16_to_wtf8(std::u16string_view units);

}  // namespace textveil::binding
