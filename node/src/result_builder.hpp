// Results on their way to JavaScript. The native side packs every
// placeholder, value and type name into one string and their UTF-16 bounds
// and the entities' indexes and offsets into one Uint32Array; small
// JavaScript methods, compiled once per environment when the module loads,
// wrap the native masking methods and build the result objects from that,
// crossing the boundary once per call instead of four property sets per
// entity. What JavaScript sees is what the property-by-property way gives:
// plain objects, properties in the same order, equal strings.
#pragma once

#include <node_api.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "errors.hpp"
#include "textveil/anonymizer.hpp"

namespace textveil::binding {

// Plain C++: packed on any thread.
struct PackedResult {
  std::string text;
  std::string blob;
  std::vector<std::uint32_t> meta;
  std::uint32_t blob_units = 0;

  void append(std::string_view piece);
};

PackedResult pack_result(CompactAnonymizationResult&& result);

// What a native masking method returns to its JavaScript wrapper.
BindingResult<napi_value> write_packed(napi_env env, PackedResult&& packed);

// The JavaScript methods anonymize, anonymizeWithCustom, anonymizeAsync,
// anonymizeWithCustomAsync and deanonymizeAsync, each wrapping the native
// method at the same index of `natives`: the sync ones return packed
// results, the async ones settle the wrapper's promise (async.hpp). And
// the function that builds a result from a packed one, for sessions.
inline constexpr std::size_t kBuiltMethodCount = 5;
struct ResultMethods {
  std::array<napi_value, kBuiltMethodCount> methods{};
  napi_value build_result = nullptr;
};
BindingResult<ResultMethods> make_result_methods(
    napi_env env, std::span<const napi_value, kBuiltMethodCount> natives);

}  // namespace textveil::binding
