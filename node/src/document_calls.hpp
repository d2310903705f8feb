// The native side of masking and restoring a document's strings in one
// call (lib/json-values.js): a JSON value's strings cross together, so a
// value keeps one placeholder across all of them.
#pragma once

#include <node_api.h>

#include "errors.hpp"

namespace textveil::binding {

// Adds anonymizeDocument, sessionAnonymizeDocument,
// sessionAnonymizeDocumentText and restorerRestoreAll to the internals
// object.
MaybeBindingError add_document_functions(napi_env env, napi_value internals);

}  // namespace textveil::binding
