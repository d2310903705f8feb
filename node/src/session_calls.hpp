// The native side of the package's AnonymizerSession and Restorer classes
// (lib/session.js, lib/restorer.js): plain functions on an object the
// addon exports as `internals`, taking the handle as their first argument.
#pragma once

#include <node_api.h>

#include "errors.hpp"

namespace textveil::binding {

// `build_result` is the result builder's JavaScript function, exported
// with them so session results are built as the class's are; the tables
// of js_tables.hpp go with them too.
BindingResult<napi_value> make_internals(napi_env env, napi_value build_result);

}  // namespace textveil::binding
