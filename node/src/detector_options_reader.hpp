// createAnonymizer's options, as lib/create-anonymizer.js hands them over:
// an object it built itself from the caller's checked options, recognised
// by a token only this module's JavaScript holds, so `new Anonymizer(x)`
// with any other value keeps failing as it always has.
#pragma once

#include <node_api.h>

#include "errors.hpp"
#include "textveil/detector_options.hpp"

namespace textveil::binding {

// Made once per environment, as the module registers.
BindingResult<napi_value> make_options_token(napi_env env);

// Whether `value` is this environment's token.
BindingResult<bool> is_options_token(napi_env env, napi_value value);

// { recognizers: string[], phoneRegions: string[], patterns: [{ name,
// regex, validation: 0 | 1 | 2, context: string[] }], wholeWords: boolean,
// ignoreCase: boolean }
BindingResult<DetectorOptions> read_detector_options(napi_env env, napi_value value);

}  // namespace textveil::binding
