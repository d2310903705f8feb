// The native side of the package's AnonymizerSession and Restorer classes
// (lib/session.js, lib/restorer.js): plain functions on an object the
// addon exports as `internals`, taking the handle as their first argument.
#pragma once

#include <node_api.h>

#include "errors.hpp"

namespace textveil::binding {

// The tables of js_tables.hpp go with them. Session results are built by
// lib/result-builder.js, as the class's are.
BindingResult<napi_value> make_internals(napi_env env);

}  // namespace textveil::binding
