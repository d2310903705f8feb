/*
 * Runs the engine on one text, packs its result and passes the parts to a JavaScript function,
 * working in the caller's buffers.
 */
#include "masking_buffers.hpp"

#include "convert.hpp"

namespace textveil::binding {

BindingResult<napi_value> hand_masked(napi_env env, const Anonymizer& engine, std::string_view text,
                                      const CustomEntities* terms, napi_value made, MaskingBuffers& buffers) {
  if (auto error = engine.anonymize_compact_into(text, terms, kMaxStringBytes, buffers.result)) {
    return failure(engine_error_to_binding(*error));
  }
  // `text` may view `buffers.text`, so nothing reads it after this.
  buffers.release_text_if_large();
  pack_result_into(buffers.result, buffers.packed);
  buffers.release_result_if_large();
  return hand_packed(env, made, buffers.packed, kThreadScratchCapBytes);
}

}  // namespace textveil::binding
