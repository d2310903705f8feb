// The native side of the async methods, each called by its JavaScript
// wrapper (lib/anonymizer.js) with (text, second argument, resolve,
// reject) inside the executor of the promise it returns. Arguments are read
// on the calling thread, when the method is called; detection, masking and
// restoring run on the libuv thread pool; back on the calling thread the
// promise settles, with the packed result for the masking methods. Every
// error the synchronous method would throw is thrown here, so the promise
// rejects with it.
#pragma once

#include <node_api.h>

namespace textveil::binding {

napi_value anonymize_async_callback(napi_env env, napi_callback_info info) noexcept;
napi_value anonymize_with_custom_async_callback(napi_env env, napi_callback_info info) noexcept;
napi_value deanonymize_async_callback(napi_env env, napi_callback_info info) noexcept;

}  // namespace textveil::binding
