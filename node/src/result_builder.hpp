// Building the result object from JavaScript: crossing the boundary once per
// call instead of four property sets per entity.
//
// The native side packs every placeholder, value and type name into one
// string and their UTF-16 offsets into one Uint32Array; a small function,
// compiled once per environment, slices them and
// builds the objects with literals. What JavaScript sees is what the
// property-by-property way gives: plain objects, properties in the same
// order, equal strings. The builder lives while the environment has
// instances: it is compiled on the first result and deleted with the last
// instance.
#pragma once

#include <node_api.h>

#include "errors.hpp"
#include "textveil/anonymizer.hpp"

namespace textveil::binding {

// Compiles the builder for this environment, if not done yet.
MaybeBindingError prepare_result_builder(napi_env env);

// Deletes this environment's builder; called when its last instance is
// finalized (Node-API version 1 has no environment clean-up hook, and a
// reference left behind at teardown would leak).
void release_result_builder(napi_env env);

// The result object: anonymizedText, mapping, entities, in that order.
BindingResult<napi_value> build_result(napi_env env, AnonymizationResult&& result);

}  // namespace textveil::binding
