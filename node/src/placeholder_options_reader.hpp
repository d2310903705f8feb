// How createAnonymizer's anonymizer makes placeholders, from the object
// lib/create-anonymizer.js built: { placeholders: 0 | 1 | 2 (drawn,
// numbered, derived), placeholderKey: a 32-byte Uint8Array, or null }.
#pragma once

#include <node_api.h>

#include "errors.hpp"
#include "textveil/placeholder_style.hpp"

namespace textveil::binding {

// The key's bytes are copied into `out.key`; the caller erases them
// (erase_key) once the engine holds its own state.
MaybeBindingError read_placeholder_options(napi_env env, napi_value value, PlaceholderOptions& out);

}  // namespace textveil::binding
