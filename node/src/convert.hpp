// Between JavaScript values and the engine's records. Each conversion gives
// its value or a BindingError and never leaves a half-built value behind;
// the first failure ends the call.
#pragma once

#include <node_api.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errors.hpp"
#include "textveil/anonymizer.hpp"
#include "textveil/detector.hpp"
#include "textveil/entity_type.hpp"

namespace textveil::binding {

// Strings only: nothing is coerced.
BindingResult<std::string> read_text(napi_env env, napi_value value);
// The same into `out`, reusing its capacity.
MaybeBindingError read_text_into(napi_env env, napi_value value, std::string& out);

// A name with a NUL byte is refused, with the byte's position.
MaybeBindingError check_no_nul(std::string_view name);

// An array whose elements are all strings; a hole reads as undefined and fails.
BindingResult<std::vector<std::string>> read_text_list(napi_env env, napi_value value);

// Absent for undefined and null. Otherwise one term list per property, in
// property order; two names of one type ("EMAIL", "email") both stay.
BindingResult<std::optional<CustomEntities>> read_custom_entities(napi_env env, napi_value value);

// Strings only, like read_text, but a lone surrogate keeps its code point
// in WTF-8 (utf16.hpp) rather than reading as U+FFFD: for values that a
// restorer writes escaped, as JSON.stringify writes lone surrogates. Not
// for anything the engine searches or hands back unescaped.
BindingResult<std::string> read_text_keeping_lone_surrogates(napi_env env, napi_value value);

// The longest string V8 makes from UTF-8, a limit napi_create_string_utf8
// applies to the byte count: every output the engine builds for JavaScript
// is refused past it before it is built.
inline constexpr std::size_t kMaxStringBytes = 536'870'888;

// Refuses a text longer than kMaxStringBytes with the engine's message.
BindingResult<napi_value> write_text(napi_env env, std::string_view text);

}  // namespace textveil::binding
