// Results on their way to JavaScript. The native side packs the
// placeholders into one string, the values and type names into another,
// their UTF-16 bounds and the entities' indexes and offsets into one
// Uint32Array; lib/result-builder.js builds the result objects from that,
// crossing the boundary once per call instead of four property sets per
// entity. What JavaScript sees is what the property-by-property way gives:
// plain objects, properties in the same order, equal strings. The masking
// methods hand the four parts to a JavaScript function that makes the
// packed object: defining its properties from here costs a fifth of a
// small call.
#pragma once

#include <node_api.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "errors.hpp"
#include "textveil/anonymizer.hpp"

namespace textveil::binding {

// Strings joined into one, each named in `meta` by its UTF-16 bounds.
struct PackedStrings {
  std::string joined;
  std::uint32_t units = 0;

  void append(std::string_view piece, std::vector<std::uint32_t>& meta);
};

// Plain C++: packed on any thread. The placeholders travel apart from the
// values: the mapping's keys are copied when they become property names,
// so their string can go once the mapping is made, while the values'
// string lives on in the values sliced from it.
struct PackedResult {
  std::string text;
  PackedStrings values;  // the type names, then the values
  PackedStrings keys;    // the placeholders
  std::vector<std::uint32_t> meta;

  // Empty, keeping the capacity, for the next call to reuse.
  void clear() noexcept;
  std::size_t memory_bytes() const noexcept;
};

PackedResult pack_result(CompactAnonymizationResult&& result);
// The same into `packed`, emptied first; `result` keeps its capacity and
// gives its masked text to `packed`, taking the capacity `packed` had.
void pack_result_into(CompactAnonymizationResult& result, PackedResult& packed);

// A list of strings, joined in `text`, as the meta of a packed result:
// their count, then each one's UTF-16 end in `text`, given its byte end.
void append_string_ends(std::vector<std::uint32_t>& meta, std::string_view text,
                        std::span<const std::size_t> byte_ends);

// A document's result: pack_result of its joined masked strings, then, in
// `meta`, the number of strings, each one's UTF-16 end in the text, and
// each entity's string.
PackedResult pack_document(DocumentMaskingResult&& document);

// What a native method returns to its JavaScript wrapper: the packed
// object, its properties defined here. The masked text is written as
// write_owned_text writes it, and freed, not kept, if copied: the result
// objects are built next, and a buffer kept for later would be alive
// beside them.
BindingResult<napi_value> write_packed(napi_env env, PackedResult&& packed);

// What `function(text, values, keys, meta)` returns (the packed object,
// for the masking methods). Each native part is freed once JavaScript
// holds it, unless its capacity is at most `keep_up_to`: a call's buffers
// kept for the next call stay, a large result never lives twice over (a
// large masked text is written as write_packed writes it).
BindingResult<napi_value> hand_packed(napi_env env, napi_value function, PackedResult& packed, std::size_t keep_up_to);

}  // namespace textveil::binding
