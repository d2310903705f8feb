// A masking call's buffers on the native side: the input, the engine's
// result, the packed result. A thread keeps them for its next call
// (textveil/thread_scratch.hpp), so a small call allocates none of them.
#pragma once

#include <cstddef>
#include <string>

#include <node_api.h>

#include "errors.hpp"
#include "release.hpp"
#include "result_builder.hpp"
#include "textveil/anonymization_result.hpp"
#include "textveil/anonymizer.hpp"
#include "textveil/retained_memory.hpp"

namespace textveil::binding {

struct MaskingBuffers {
  std::string text;
  CompactAnonymizationResult result;
  PackedResult packed;

  void clear() noexcept {
    text.clear();
    result.clear();
    packed.clear();
  }
  std::size_t memory_bytes() const noexcept { return text.capacity() + result.memory_bytes() + packed.memory_bytes(); }

  // A large call frees what it is done with as it goes, as a call with
  // buffers of its own would: the peak is not every form at once.
  void release_text_if_large() noexcept {
    if (text.capacity() > kThreadScratchCapBytes) release(text);
  }
  void release_result_if_large() noexcept {
    if (result.memory_bytes() > kThreadScratchCapBytes) release(result);
  }
};

// Masks `text` in `buffers` and hands the packed result to
// `made(text, values, keys, meta)`, returning what it returns.
BindingResult<napi_value> hand_masked(napi_env env, const Anonymizer& engine, std::string_view text,
                                      const CustomEntities* terms, napi_value made, MaskingBuffers& buffers);

}  // namespace textveil::binding
