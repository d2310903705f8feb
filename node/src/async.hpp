// The native side of the async methods, each called by its JavaScript
// wrapper (lib/anonymizer.js) with (text, second argument, resolve,
// reject) inside the executor of the promise it returns. Arguments are read
// on the calling thread, when the method is called; detection, masking and
// restoring run on the libuv thread pool, or for a small call right there;
// back on the calling thread the promise settles, with the packed result's
// parts for the masking methods. Every error the synchronous method would
// throw is thrown here, so the promise rejects with it.
#pragma once

#include <node_api.h>

#include <cstddef>

namespace textveil::binding {

// Calls of at most this many bytes of input (the text, and the custom
// terms or the mapping's keys and values) run on the calling thread, their
// promise settled before the method returns: the thread pool's round trip
// costs more than their work. Measured with bench/js/async_crossover.mjs
// (taskset -c 6 and -c 6,7): the round trip of a call with nothing else in
// flight takes 15 to 40 µs (70 µs at times across two cores), and a text
// dense with values takes that long to mask at 2 to 4 KiB; restoring does
// with a mapping of some 70 placeholders, a few KiB. Past this the call
// goes to the pool.
inline constexpr std::size_t kInlineAsyncMaxUnits = 4096;

napi_value anonymize_async_callback(napi_env env, napi_callback_info info) noexcept;
napi_value anonymize_with_custom_async_callback(napi_env env, napi_callback_info info) noexcept;
napi_value deanonymize_async_callback(napi_env env, napi_callback_info info) noexcept;

}  // namespace textveil::binding
