// A result text the binding owns, written as a JavaScript string. A large
// ASCII one becomes an external string where the running Node offers
// node_api_create_external_string_latin1 (looked up when first needed, not
// imported, so the addon still loads on every Node-API version 1 runtime):
// V8 reads the native buffer, which is neither copied nor freed until the
// string is collected. Otherwise the text is copied, as write_text does,
// and its buffer goes back to `keeper` for a later call, if any.
#pragma once

#include <node_api.h>

#include <string>

#include "errors.hpp"
#include "textveil/anonymizer.hpp"

namespace textveil::binding {

// Whether this Node makes external Latin-1 strings.
bool makes_external_strings() noexcept;

BindingResult<napi_value> write_owned_text(napi_env env, std::string&& text, const Anonymizer* keeper);

}  // namespace textveil::binding
