// A document's strings cross the boundary as one: JavaScript joins them
// with line breaks and passes each one's UTF-16 length in a Uint32Array,
// so a call reads one string instead of one per element. A line break
// never pairs with a surrogate, so each string converts to UTF-8 as it
// would alone.
#pragma once

#include <node_api.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "errors.hpp"

namespace textveil::binding {

// The strings of `joined` (UTF-8), given their UTF-16 lengths, each
// followed by one line break but the last; nothing if the lengths do not
// cut `joined` so.
std::optional<std::vector<std::string_view>> split_joined(std::string_view joined,
                                                          std::span<const std::uint32_t> utf16_lengths);

// The numbers of a Uint32Array, viewed where V8 keeps them; anything
// else fails with InvalidArg and `message`.
BindingResult<std::span<const std::uint32_t>> read_uint32_array(napi_env env, napi_value value,
                                                                std::string_view message);

// (text, lengths) from JavaScript: `text` receives the UTF-8 bytes, which
// the views returned point into.
BindingResult<std::vector<std::string_view>> read_joined_strings(napi_env env, napi_value text, napi_value lengths,
                                                                 std::string& bytes);

}  // namespace textveil::binding
