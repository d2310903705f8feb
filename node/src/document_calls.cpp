#include "document_calls.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "callback_step.hpp"
#include "checked_call.hpp"
#include "convert.hpp"
#include "handles.hpp"
#include "instances.hpp"
#include "joined_strings.hpp"
#include "release.hpp"
#include "result_builder.hpp"
#include "textveil/session.hpp"

namespace textveil::binding {

namespace {

constexpr std::string_view kRegisterFailed = "Failed to register the document functions";
// A value's strings are written escaped by whoever serializes the value.
constexpr std::string_view kRestoresEscaped =
    "restoreJson restores strings as they are: this restorer escapes its values (escape: 'json')";

// (joined strings, their lengths, customEntities) from the call's
// arguments `at` on (joined_strings.hpp), masked by `session`.
BindingResult<DocumentMaskingResult> mask_document(napi_env env, const CallFrame& frame, std::size_t at,
                                                   AnonymizerSession& session) {
  std::string bytes;
  TEXTVEIL_ASSIGN_OR_RETURN(auto strings,
                            read_joined_strings(env, frame.arguments[at], frame.arguments[at + 1], bytes));
  TEXTVEIL_ASSIGN_OR_RETURN(auto custom, read_custom_entities(env, frame.arguments[at + 2]));
  auto result = session.anonymize_document(strings, custom ? &*custom : nullptr, kMaxStringBytes);
  release(bytes);
  if (!result) return failure(engine_error_to_binding(result.error()));
  return std::move(result).value();
}

// (anonymizer, joined strings, lengths, customEntities): a one-off call
// is a session of one call, which keeps nothing.
BindingResult<napi_value> anonymize_document(napi_env env, napi_callback_info info) {
  TEXTVEIL_ASSIGN_OR_RETURN(auto frame, read_call(env, info, 4));
  TEXTVEIL_ASSIGN_OR_RETURN(auto instance, unwrap_instance(env, frame.arguments[0]));
  AnonymizerSession once(instance->engine, {});
  TEXTVEIL_ASSIGN_OR_RETURN(auto document, mask_document(env, frame, 1, once));
  return write_packed(env, pack_document(std::move(document)));
}

// (session handle, joined strings, lengths, customEntities)
BindingResult<napi_value> session_anonymize_document(napi_env env, napi_callback_info info) {
  TEXTVEIL_ASSIGN_OR_RETURN(auto frame, read_call(env, info, 4));
  TEXTVEIL_ASSIGN_OR_RETURN(auto handle, read_handle<SessionHandle>(env, frame.arguments[0]));
  auto document = mask_document(env, frame, 1, handle->session);
  handle->report_memory();
  if (!document) return failure(std::move(document).error());
  return write_packed(env, pack_document(std::move(document).value()));
}

// (session handle, joined strings, lengths, customEntities): the masked
// strings alone, packed as restorer_restore_all packs its strings; the
// session keeps the mapping.
BindingResult<napi_value> session_anonymize_document_text(napi_env env, napi_callback_info info) {
  TEXTVEIL_ASSIGN_OR_RETURN(auto frame, read_call(env, info, 4));
  TEXTVEIL_ASSIGN_OR_RETURN(auto handle, read_handle<SessionHandle>(env, frame.arguments[0]));
  auto document = mask_document(env, frame, 1, handle->session);
  handle->report_memory();
  if (!document) return failure(std::move(document).error());
  PackedResult packed;
  append_string_ends(packed.meta, document.value().masked.anonymized_text, document.value().masked_ends);
  packed.text = std::move(document.value().masked.anonymized_text);
  return write_packed(env, std::move(packed));
}

// (restorer handle, joined strings, lengths): each string restored on its
// own, and the results back joined, as a packed result whose meta is
// their count and UTF-16 ends (lib/result-builder.js unpacks it). An
// array built here would be filled by [[Set]], which a setter on
// Array.prototype sees.
BindingResult<napi_value> restorer_restore_all(napi_env env, napi_callback_info info) {
  TEXTVEIL_ASSIGN_OR_RETURN(auto frame, read_call(env, info, 3));
  TEXTVEIL_ASSIGN_OR_RETURN(auto handle, read_handle<RestorerHandle>(env, frame.arguments[0]));
  if (handle->restorer.escape() != ValueEscape::None) {
    return failure(BindingError{BindingStatus::InvalidArg, std::string(kRestoresEscaped)});
  }
  std::string bytes;
  TEXTVEIL_ASSIGN_OR_RETURN(auto strings, read_joined_strings(env, frame.arguments[1], frame.arguments[2], bytes));
  PackedResult packed;
  std::vector<std::size_t> ends;
  ends.reserve(strings.size());
  for (const std::string_view string : strings) {
    auto restored = handle->restorer.restore(string);
    if (!restored) {
      handle->report_memory();
      return failure(engine_error_to_binding(restored.error()));
    }
    packed.text += restored.value();
    ends.push_back(packed.text.size());
  }
  handle->report_memory();
  release(bytes);
  append_string_ends(packed.meta, packed.text, ends);
  return write_packed(env, std::move(packed));
}

}  // namespace

MaybeBindingError add_document_functions(napi_env env, napi_value internals) {
  const std::array<napi_property_descriptor, 4> properties = {{
      {"anonymizeDocument", nullptr, step_callback<anonymize_document>, nullptr, nullptr, nullptr, napi_enumerable,
       nullptr},
      {"sessionAnonymizeDocument", nullptr, step_callback<session_anonymize_document>, nullptr, nullptr, nullptr,
       napi_enumerable, nullptr},
      {"sessionAnonymizeDocumentText", nullptr, step_callback<session_anonymize_document_text>, nullptr, nullptr,
       nullptr, napi_enumerable, nullptr},
      {"restorerRestoreAll", nullptr, step_callback<restorer_restore_all>, nullptr, nullptr, nullptr, napi_enumerable,
       nullptr},
  }};
  return check(napi_define_properties(env, internals, properties.size(), properties.data()), kRegisterFailed);
}

}  // namespace textveil::binding
