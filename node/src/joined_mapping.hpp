// A mapping object crosses from JavaScript in one call: the package's
// reader (lib/mapping-reader.js) walks it and joins its placeholders and
// its values, and this side splits them into the engine's entries. The
// reader is the caller's argument and runs here, after the receiver and
// the text are checked, so the caller's getters run where they always ran;
// an entry it refuses comes back for this side to word the error that
// reading that entry alone gives.
#pragma once

#include <node_api.h>

#include "errors.hpp"
#include "textveil/mapping.hpp"

namespace textveil::binding {

// How the values are read.
enum class MappingValues {
  Text,
  // A lone surrogate keeps its code point in WTF-8 rather than reading as
  // U+FFFD (convert.hpp): for a restorer that writes its values escaped.
  KeepingLoneSurrogates,
};

// Placeholder to replaced text, in the reader's order: `reader` called
// with `mapping`.
BindingResult<Mapping> read_mapping(napi_env env, napi_value reader, napi_value mapping,
                                    MappingValues values = MappingValues::Text);

}  // namespace textveil::binding
