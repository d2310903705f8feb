// The native side of keeping a session elsewhere (lib/session-store.js):
// its size, forgetting a value, and merging in a stored copy's mapping.
#pragma once

#include <node_api.h>

#include "errors.hpp"

namespace textveil::binding {

// Adds sessionSize, sessionForget and sessionMerge to the internals object.
MaybeBindingError add_session_store_functions(napi_env env, napi_value internals);

}  // namespace textveil::binding
