// The engine's table of built-in types, as JavaScript sees it: one plain
// object per row ({ name, kind, entityType, label, pattern }), in tie
// order. The command-line tool's list, the bench report and the tests read
// it instead of keeping a copy.
#pragma once

#include <node_api.h>

#include "errors.hpp"

namespace textveil::binding {

BindingResult<napi_value> builtin_types_value(napi_env env);

}  // namespace textveil::binding
