// The async methods: each returns a Promise of what its synchronous twin
// returns. Arguments are read on the calling thread, when the method is
// called; detection, masking and restoring run on the libuv thread pool;
// the result objects are built back on the calling thread. Every error the
// synchronous method would throw rejects the promise instead.
#pragma once

#include <node_api.h>

namespace textveil::binding {

napi_value anonymize_async_callback(napi_env env, napi_callback_info info) noexcept;
napi_value anonymize_with_custom_async_callback(napi_env env, napi_callback_info info) noexcept;
napi_value deanonymize_async_callback(napi_env env, napi_callback_info info) noexcept;

}  // namespace textveil::binding
