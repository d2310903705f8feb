/*
 * Turns calls from JavaScript into work on native sessions, restorers and mask streams, and builds
 * the object that carries these functions. A call reads its arguments first, then runs the engine,
 * and last converts the result or the engine's error; a failed step ends the call at once. What
 * the create calls make goes out as a handle, which later calls pass back as their first argument.
 * Restorers and streams taken from a session also get its shared_memory(), while a restorer made
 * from a plain mapping has no session behind it.
 */
#include "session_calls.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "release.hpp"
#include "detector_options_reader.hpp"
#include "js_tables.hpp"
#include "callback_step.hpp"
#include "checked_call.hpp"
#include "convert.hpp"
#include "handles.hpp"
#include "instances.hpp"
#include "joined_mapping.hpp"
#include "owned_text.hpp"
#include "result_builder.hpp"

namespace textveil::binding {

namespace {

constexpr std::string_view kRegisterFailed = "Failed to register the session functions";
constexpr std::string_view kEscapeUnreadable = "Failed to read the restorer's escape mode";
constexpr std::string_view kRuleUnreadable = "Failed to read the restorer's rule";
// Shared by session_deanonymize, session_restorer and restorer_create, which refuse such keys
// before restoring or compiling.
constexpr std::string_view kKeysOutsideTokenRule =
    "A numbered or tolerant restorer takes only placeholder keys: a label, '_', and a decimal number or 32 "
    "lower-case hex digits";

// (anonymizer, seed mapping or undefined, mapping reader)
BindingResult<napi_value> session_create(napi_env env, napi_callback_info info) {
  TEXTVEIL_ASSIGN_OR_RETURN(auto frame, read_call(env, info, 3));
  TEXTVEIL_ASSIGN_OR_RETURN(auto instance, unwrap_instance(env, frame.arguments[0]));
  napi_valuetype seed_type = napi_undefined;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_typeof(env, frame.arguments[1], &seed_type)));
  // Stays empty when the second argument is undefined, and then the mapping reader in the third is
  // not used either.
  Mapping seed;
  if (seed_type != napi_undefined) {
    TEXTVEIL_ASSIGN_OR_RETURN(auto read, read_mapping(env, frame.arguments[2], frame.arguments[1]));
    seed = std::move(read);
  }
  return make_handle(env, std::make_unique<SessionHandle>(AnonymizerSession(instance->engine, seed), env));
}

// The call's arguments and the handle of kind T that is its first.
template <class T>
struct HandleCall {
  // Kept beside the handle because callers still read their remaining arguments from it.
  CallFrame frame;
  // Borrowed: the functions here use it during the call and do not free it.
  T* handle;
};

// T has to be named by the caller, since no parameter mentions it. A first argument that
// read_handle<T> refuses ends the call before the others are converted.
template <class T>
BindingResult<HandleCall<T>> read_handle_call(napi_env env, napi_callback_info info, std::size_t count) {
  TEXTVEIL_ASSIGN_OR_RETURN(auto frame, read_call(env, info, count));
  TEXTVEIL_ASSIGN_OR_RETURN(auto handle, read_handle<T>(env, frame.arguments[0]));
  return HandleCall<T>{frame, handle};
}

// (handle, text, customEntities, ...): `mask` masks in the session,
// `write` hands its result to JavaScript.
template <class Mask, class Write>
BindingResult<napi_value> anonymize_in_session(napi_env env, napi_callback_info info, Mask mask, Write write) {
  // Four arguments are asked for on behalf of both callers, though the writer of
  // session_anonymize_text ignores the frame.
  TEXTVEIL_ASSIGN_OR_RETURN(auto call, read_handle_call<SessionHandle>(env, info, 4));
  auto& frame = call.frame;
  auto* handle = call.handle;
  // Text and entities are both read before `mask` runs, so an argument that cannot be read leaves
  // the session's mapping as it was.
  TEXTVEIL_ASSIGN_OR_RETURN(auto text, read_text(env, frame.arguments[1]));
  TEXTVEIL_ASSIGN_OR_RETURN(auto custom, read_custom_entities(env, frame.arguments[2]));

  // Null when the reader gave no entities. Otherwise it points into `custom`, which must outlive
  // the call to `mask`.
  const CustomEntities* terms = custom ? &*custom : nullptr;
  auto result = mask(handle->session, text, terms);
  // Comes before the result is checked, so that a masking that failed has the session's memory
  // reported too.
  handle->report_memory();
  // `mask` works on a view of `text`, so the text can be given up only after it has returned;
  // neither the error nor the writer needs it.
  release(text);
  if (!result) return failure(engine_error_to_binding(result.error()));
  return write(std::move(result).value(), frame);
}

// (handle, text, customEntities, made): `made(text, values, keys, meta)`
// makes the packed object.
BindingResult<napi_value> session_anonymize(napi_env env, napi_callback_info info) {
  // Supplies the two halves of anonymize_in_session: the masking gives a compact result, and the
  // writer packs it and passes it on with `made`, the fourth argument.
  return anonymize_in_session(
      env, info,
      [](AnonymizerSession& s, std::string_view text, const CustomEntities* terms) {
        return s.anonymize_compact(text, terms, kMaxStringBytes);
      },
      [env](CompactAnonymizationResult&& r, const CallFrame& frame) {
        PackedResult packed = pack_result(std::move(r));
        return hand_packed(env, frame.arguments[3], packed, 0);
      });
}

// The masked text alone: no entities or mapping cross the boundary.
BindingResult<napi_value> session_anonymize_text(napi_env env, napi_callback_info info) {
  // Takes the same path as session_anonymize but asks the engine for a plain string, which is
  // moved into write_owned_text; no `made` is called.
  return anonymize_in_session(
      env, info,
      [](AnonymizerSession& s, std::string_view text, const CustomEntities* terms) {
        return s.anonymize_text(text, terms, kMaxStringBytes);
      },
      [env](std::string&& masked, const CallFrame&) { return write_owned_text(env, std::move(masked), nullptr); });
}

// (handle, text): restores from the mapping the session holds at this moment, without making a
// restorer handle.
BindingResult<napi_value> session_deanonymize(napi_env env, napi_callback_info info) {
  TEXTVEIL_ASSIGN_OR_RETURN(auto call, read_handle_call<SessionHandle>(env, info, 2));
  TEXTVEIL_ASSIGN_OR_RETURN(auto text, read_text(env, call.frame.arguments[1]));
  // Only a numbered session is held to the token rule here; for others the left side is false and
  // the keys are not examined.
  if (call.handle->session.numbered() && !call.handle->session.keys_fit_token_rule()) {
    return failure(BindingError{BindingStatus::InvalidArg, std::string(kKeysOutsideTokenRule)});
  }
  // Keys of other shapes are compiled by the first restore after they change.
  auto restored = call.handle->session.deanonymize(text, kMaxStringBytes);
  // A restore may have compiled keys that the session now keeps, so its memory is reported
  // although nothing was masked.
  call.handle->report_memory();
  if (!restored) return failure(engine_error_to_binding(restored.error()));
  return write_text(env, restored.value());
}

// (handle, first): the entries from the first-th on; lib/session.js passes
// a whole number, 0 for all of them.
BindingResult<napi_value> session_mapping(napi_env env, napi_callback_info info) {
  TEXTVEIL_ASSIGN_OR_RETURN(auto call, read_handle_call<SessionHandle>(env, info, 2));
  // Read as a double so that the range is settled before the cast, which is undefined for a value
  // size_t cannot hold. So -3 gives 0, 2.9 gives 2, and 4294967296 or infinity gives the largest
  // size_t.
  double first = 0;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_get_value_double(env, call.frame.arguments[1], &first)));
  // Past the last entry there are none; no number may wrap (NaN reads as 0).
  const std::size_t from = !(first > 0)            ? 0
                           : first >= 4294967296.0 ? static_cast<std::size_t>(-1)
                                                   : static_cast<std::size_t>(first);
  // Reuses the shape of an anonymize result so that pack_result can serve here too; only the two
  // lists of the mapping are filled.
  CompactAnonymizationResult only_mapping;
  // Both lists grow together: the value at index i belongs to the placeholder at index i.
  for (const MappingEntry& e : call.handle->session.mapping_from(from)) {
    only_mapping.placeholders.push_back(e.placeholder);
    only_mapping.values.push_back(e.value);
  }
  return write_packed(env, pack_result(std::move(only_mapping)));
}

// The mode lib/restorer.js checked and numbered: 0 none, 1 JSON string.
BindingResult<ValueEscape> read_value_escape(napi_env env, napi_value value) {
  std::uint32_t mode = 0;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_get_value_uint32(env, value, &mode), kEscapeUnreadable));
  // Has to come before the cast, which would turn a number with no matching mode into a
  // ValueEscape without complaint. By the numbering above, 2 is the first one refused.
  if (mode > static_cast<std::uint32_t>(ValueEscape::JsonString)) {
    return failure(BindingError{BindingStatus::InvalidArg, std::string(kEscapeUnreadable)});
  }
  return static_cast<ValueEscape>(mode);
}

// The rule lib/restorer.js numbered: bit 0 numbered, bit 1 tolerant;
// absent, the plain rule.
BindingResult<RestoreOptions> read_restore_options(napi_env env, napi_value escape_value, napi_value rule_value) {
  TEXTVEIL_ASSIGN_OR_RETURN(auto escape, read_value_escape(env, escape_value));
  napi_valuetype rule_type = napi_undefined;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_typeof(env, rule_value, &rule_type), kRuleUnreadable));
  // Left at 0 for an undefined argument, so both bits read as clear below.
  std::uint32_t rule = 0;
  if (rule_type != napi_undefined) {
    TEXTVEIL_RETURN_IF_ERROR(check(napi_get_value_uint32(env, rule_value, &rule), kRuleUnreadable));
  }
  // Two bits make 3 the highest rule: 1 is numbered, 2 tolerant, 3 both. Without this check 4
  // would pass the masks below as the plain rule.
  if (rule > 3) return failure(BindingError{BindingStatus::InvalidArg, std::string(kRuleUnreadable)});
  // Filled by position, so the order must follow the fields of RestoreOptions: escape, numbered,
  // tolerant.
  return RestoreOptions{escape, (rule & 1) != 0, (rule & 2) != 0};
}

// (session handle, escape, rule)
BindingResult<napi_value> session_restorer(napi_env env, napi_callback_info info) {
  TEXTVEIL_ASSIGN_OR_RETURN(auto call, read_handle_call<SessionHandle>(env, info, 3));
  TEXTVEIL_ASSIGN_OR_RETURN(auto options, read_restore_options(env, call.frame.arguments[1], call.frame.arguments[2]));
  const SessionHandle& session = *call.handle;
  // A numbered session needs fitting keys even when the caller asked for the plain rule. With none
  // of the three set, keys of other shapes are accepted.
  if ((options.numbered || options.tolerant || session.session.numbered()) && !session.session.keys_fit_token_rule()) {
    return failure(BindingError{BindingStatus::InvalidArg, std::string(kKeysOutsideTokenRule)});
  }
  // The handle also receives the session's shared_memory(), which restorer_create leaves out.
  return make_handle(env, std::make_unique<RestorerHandle>(session.session.restorer(options, kMaxStringBytes), env,
                                                           session.shared_memory()));
}

// (mapping, escape, mapping reader, rule): a restorer that escapes its
// values gets their lone surrogates, which it can write as JSON.stringify
// does.
BindingResult<napi_value> restorer_create(napi_env env, napi_callback_info info) {
  TEXTVEIL_ASSIGN_OR_RETURN(auto frame, read_call(env, info, 4));
  // Read ahead of the mapping, because the escape mode decides how the mapping's values are read.
  TEXTVEIL_ASSIGN_OR_RETURN(auto options, read_restore_options(env, frame.arguments[1], frame.arguments[3]));
  const MappingValues values =
      options.escape == ValueEscape::JsonString ? MappingValues::KeepingLoneSurrogates : MappingValues::Text;
  TEXTVEIL_ASSIGN_OR_RETURN(auto mapping, read_mapping(env, frame.arguments[2], frame.arguments[0], values));
  // The keys are checked while `mapping` is still whole; the compile step below moves it away.
  if ((options.numbered || options.tolerant) && !mapping_fits_token_rule(mapping)) {
    return failure(BindingError{BindingStatus::InvalidArg, std::string(kKeysOutsideTokenRule)});
  }
  Restorer restorer = Restorer::compile(std::move(mapping), options, kMaxStringBytes);
  return make_handle(env, std::make_unique<RestorerHandle>(std::move(restorer), env));
}

// (handle, text) or (handle) of kind T: `apply` works on the handle with
// the text, if any, read first; what it holds is told to V8 after.
template <class T, class Apply>
BindingResult<napi_value> text_to_text(napi_env env, napi_callback_info info, bool takes_text, Apply apply) {
  // Two arguments are asked for even where the function takes a handle alone; the second is then
  // left unread.
  TEXTVEIL_ASSIGN_OR_RETURN(auto call, read_handle_call<T>(env, info, 2));
  // Stays empty when takes_text is false; the `end` callbacks ignore it.
  std::string text;
  if (takes_text) {
    TEXTVEIL_ASSIGN_OR_RETURN(auto read, read_text(env, call.frame.arguments[1]));
    text = std::move(read);
  }
  auto out = apply(*call.handle, text);
  // Done on success and failure alike, after `apply` has changed what the handle holds and before
  // the error can end the call.
  call.handle->report_memory();
  release(text);
  if (!out) return failure(engine_error_to_binding(out.error()));
  return write_text(env, out.value());
}

// Passes the whole text to Restorer::restore. The write and end calls below reach the same
// Restorer through the handle, so what it keeps between calls lives there.
BindingResult<napi_value> restorer_restore(napi_env env, napi_callback_info info) {
  return text_to_text<RestorerHandle>(env, info, true,
                                      [](RestorerHandle& h, const std::string& t) { return h.restorer.restore(t); });
}
BindingResult<napi_value> restorer_write(napi_env env, napi_callback_info info) {
  return text_to_text<RestorerHandle>(env, info, true,
                                      [](RestorerHandle& h, const std::string& t) { return h.restorer.write(t); });
}
// Reads no text, yet what end() returns is written out as a string like any other result, so the
// caller has to add it to the output.
BindingResult<napi_value> restorer_end(napi_env env, napi_callback_info info) {
  return text_to_text<RestorerHandle>(env, info, false,
                                      [](RestorerHandle& h, const std::string&) { return h.restorer.end(); });
}

// (session handle, customEntities): the terms are read once, for the
// whole stream.
BindingResult<napi_value> mask_stream_create(napi_env env, napi_callback_info info) {
  TEXTVEIL_ASSIGN_OR_RETURN(auto call, read_handle_call<SessionHandle>(env, info, 2));
  TEXTVEIL_ASSIGN_OR_RETURN(auto custom, read_custom_entities(env, call.frame.arguments[1]));
  // Absent entities become an empty list, since the stream is handed the list itself and not a
  // pointer that may be null, as in anonymize_in_session.
  CustomEntities terms = custom ? std::move(*custom) : CustomEntities{};
  const SessionHandle& session = *call.handle;
  // As with session_restorer, the new handle is tied to the session's shared memory.
  return make_handle(
      env, std::make_unique<MaskStreamHandle>(session.session.mask_stream(std::move(terms), kMaxStringBytes), env,
                                              session.shared_memory()));
}

BindingResult<napi_value> mask_stream_write(napi_env env, napi_callback_info info) {
  return text_to_text<MaskStreamHandle>(env, info, true,
                                        [](MaskStreamHandle& h, const std::string& t) { return h.stream.write(t); });
}
// Counterpart of restorer_end: the text end() returns belongs after the pieces mask_stream_write
// gave.
BindingResult<napi_value> mask_stream_end(napi_env env, napi_callback_info info) {
  return text_to_text<MaskStreamHandle>(env, info, false,
                                        [](MaskStreamHandle& h, const std::string&) { return h.stream.end(); });
}

// (anonymizer): [{ opener, maxBytes }] of the values its detection finds
// over several lines, for a caller that cuts a text into pieces itself.
BindingResult<napi_value> multi_line_shapes(napi_env env, napi_callback_info info) {
  TEXTVEIL_ASSIGN_OR_RETURN(auto frame, read_call(env, info, 1));
  TEXTVEIL_ASSIGN_OR_RETURN(auto instance, unwrap_instance(env, frame.arguments[0]));
  const auto& shapes = instance->engine->detector().multi_line_shapes();
  napi_value list = nullptr;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_create_array_with_length(env, shapes.size(), &list)));
  for (std::uint32_t i = 0; i < shapes.size(); ++i) {
    TEXTVEIL_ASSIGN_OR_RETURN(auto opener, write_text(env, shapes[i].opener));
    napi_value max_bytes = nullptr;
    // JavaScript numbers are doubles, so a byte count is exact up to 2^53.
    TEXTVEIL_RETURN_IF_ERROR(check(napi_create_double(env, static_cast<double>(shapes[i].max_bytes), &max_bytes)));
    // With napi_enumerable alone the properties show up in Object.keys but can be neither
    // reassigned nor deleted.
    const std::array<napi_property_descriptor, 2> properties = {{
        {"opener", nullptr, nullptr, nullptr, nullptr, opener, napi_enumerable, nullptr},
        {"maxBytes", nullptr, nullptr, nullptr, nullptr, max_bytes, napi_enumerable, nullptr},
    }};
    // Each shape gets its own object, stored at the same index as in `shapes`, so the detector's
    // order is kept.
    napi_value object = nullptr;
    TEXTVEIL_RETURN_IF_ERROR(check(napi_create_object(env, &object)));
    TEXTVEIL_RETURN_IF_ERROR(check(napi_define_properties(env, object, properties.size(), properties.data())));
    TEXTVEIL_RETURN_IF_ERROR(check(napi_set_element(env, list, i, object)));
  }
  return list;
}

// One row of the table below: the property name JavaScript sees and the callback behind it.
struct Function {
  // Must be null-terminated and outlive the registration; the string literals in the table are
  // both.
  const char* name;
  napi_callback callback;
};

// The size must follow the rows: a row too many does not compile, but one too few leaves an entry
// with a null name and callback. step_callback makes a napi_callback of a function that returns a
// BindingResult.
constexpr std::array<Function, 14> kFunctions = {{
    {"sessionCreate", step_callback<session_create>},
    {"sessionAnonymize", step_callback<session_anonymize>},
    {"sessionAnonymizeText", step_callback<session_anonymize_text>},
    {"sessionDeanonymize", step_callback<session_deanonymize>},
    {"sessionMapping", step_callback<session_mapping>},
    {"sessionRestorer", step_callback<session_restorer>},
    {"restorerCreate", step_callback<restorer_create>},
    {"restorerRestore", step_callback<restorer_restore>},
    {"restorerWrite", step_callback<restorer_write>},
    {"restorerEnd", step_callback<restorer_end>},
    {"maskStreamCreate", step_callback<mask_stream_create>},
    {"maskStreamWrite", step_callback<mask_stream_write>},
    {"maskStreamEnd", step_callback<mask_stream_end>},
    {"multiLineShapes", step_callback<multi_line_shapes>},
}};

}  // namespace

// The four values are made before the object, and the first that fails is returned as it is. The
// object is handed out only once all its properties are defined.
BindingResult<napi_value> make_internals(napi_env env) {
  auto types = builtin_types_value(env);
  if (!types) return types;
  auto codes = error_codes_value(env);
  if (!codes) return codes;
  auto token = make_options_token(env);
  if (!token) return token;
  auto recognizers = recognizer_names_value(env);
  if (!recognizers) return recognizers;
  // Fourteen functions and four values give 18 slots; adding a value means raising the 4 and
  // filling the new index, or an empty descriptor is registered.
  std::array<napi_property_descriptor, kFunctions.size() + 4> properties{};
  for (std::size_t i = 0; i < kFunctions.size(); ++i) {
    // Functions go in the third field of the descriptor, the method; the values below go in the
    // sixth and leave the method null.
    properties[i] = {kFunctions[i].name, nullptr, kFunctions[i].callback, nullptr, nullptr, nullptr,
                     napi_enumerable,    nullptr};
  }
  // The values follow the functions, at indexes 14 to 17.
  properties[kFunctions.size()] = {"builtinTypes", nullptr,       nullptr,         nullptr,
                                   nullptr,        types.value(), napi_enumerable, nullptr};
  properties[kFunctions.size() + 1] = {"errorCodes", nullptr,       nullptr,         nullptr,
                                       nullptr,      codes.value(), napi_enumerable, nullptr};
  properties[kFunctions.size() + 2] = {"optionsToken", nullptr,       nullptr,         nullptr,
                                       nullptr,        token.value(), napi_enumerable, nullptr};
  properties[kFunctions.size() + 3] = {"recognizerNames",   nullptr,         nullptr, nullptr, nullptr,
                                       recognizers.value(), napi_enumerable, nullptr};
  napi_value object = nullptr;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_create_object(env, &object), kRegisterFailed));
  TEXTVEIL_RETURN_IF_ERROR(
      check(napi_define_properties(env, object, properties.size(), properties.data()), kRegisterFailed));
  return object;
}

}  // namespace textveil::binding
