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

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "errors.hpp"
#include "textveil/anonymizer.hpp"

namespace textveil::binding {

// Compiles the builder for this environment, if not done yet.
MaybeBindingError prepare_result_builder(napi_env env);

// Deletes this environment's builder; called when its last instance is
// finalized (Node-API version 1 has no environment clean-up hook, and a
// reference left behind at teardown would leak).
void release_result_builder(napi_env env);

// A result packed for the builder: the masked text, every type name,
// placeholder and value in one string, their UTF-16 bounds and the
// entities' indexes and offsets in numbers. Plain C++: packed on any
// thread.
struct PackedResult {
  std::string text;
  std::string blob;
  std::vector<std::uint32_t> meta;
  std::uint32_t blob_units = 0;

  void append(std::string_view piece);
};

PackedResult pack_result(AnonymizationResult&& result);

// The result object: anonymizedText, mapping, entities, in that order.
BindingResult<napi_value> build_result(napi_env env, AnonymizationResult&& result);

// For async calls, where one turn of the event loop should not build a
// whole large result: a function that builds the same object
// kEntriesPerStep entries at a time, returning it after the last step
// (undefined before), and the wrapping of a promise of such a function into
// a promise of the result that takes one step per turn of the event loop.
inline constexpr std::uint32_t kEntriesPerStep = 2048;
BindingResult<napi_value> build_result_in_steps(napi_env env, PackedResult&& packed);
BindingResult<napi_value> settle_in_steps(napi_env env, napi_value promise_of_step);

}  // namespace textveil::binding
