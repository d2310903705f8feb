// Tables the package's JavaScript reads from the addon instead of keeping
// a copy: the engine's built-in types, one plain object per row ({ name,
// kind, entityType, label, pattern }) in tie order, for the command-line
// tool, the bench report and the tests; and every error `code` the binding
// throws, which the declarations' test holds index.d.ts to.
#pragma once

#include <node_api.h>

#include "errors.hpp"

namespace textveil::binding {

BindingResult<napi_value> builtin_types_value(napi_env env);
BindingResult<napi_value> error_codes_value(napi_env env);
// The names createAnonymizer's `entities` takes, in tie order.
BindingResult<napi_value> recognizer_names_value(napi_env env);

}  // namespace textveil::binding
