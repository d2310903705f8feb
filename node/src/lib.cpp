// The module entry and the class Anonymizer: each JavaScript object owns
// one engine Anonymizer, attached with napi_wrap and freed by the finalizer.
// Every callback is noexcept. Memory running out during a call (an output of
// gigabytes) becomes a coded error, and the instance keeps working, since a
// call only reads it; anything else thrown ends the process with the
// runtime's diagnostic instead of unwinding into Node.js.
#include <node_api.h>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "release.hpp"
#include "async.hpp"
#include "callback_step.hpp"
#include "checked_call.hpp"
#include "convert.hpp"
#include "detector_options_reader.hpp"
#include "placeholder_options_reader.hpp"
#include "errors.hpp"
#include "instances.hpp"
#include "joined_mapping.hpp"
#include "masking_buffers.hpp"
#include "owned_text.hpp"
#include "result_builder.hpp"
#include "document_calls.hpp"
#include "session_calls.hpp"
#include "session_store_calls.hpp"
#include "textveil/anonymizer.hpp"
#include "textveil/entity_type.hpp"
#include "textveil/thread_scratch.hpp"

namespace textveil::binding {

namespace {

constexpr std::string_view kClassName = "Anonymizer";
constexpr std::string_view kCallInfoFailed = "Failed to initialize napi function call.";
constexpr std::string_view kRegisterFailed = "Failed to register class `Anonymizer` generate by struct `Anonymizer`";
constexpr std::string_view kCalledWithoutNew = "Class constructor Anonymizer cannot be invoked without 'new'";

// Called without `new`, the constructor would attach an engine to whatever
// receiver it was given, the global object among them.
MaybeBindingError require_new(napi_env env, napi_callback_info info) {
  napi_value new_target = nullptr;
  if (auto error = check(napi_get_new_target(env, info, &new_target), kCallInfoFailed)) {
    return error;
  }
  if (new_target == nullptr) {
    return BindingError{BindingStatus::InvalidArg, std::string(kCalledWithoutNew)};
  }
  return std::nullopt;
}

// Everything is read and every pattern compiled before napi_wrap, so a
// failed construction leaves nothing attached to its receiver.
BindingResult<napi_value> construct(napi_env env, napi_callback_info info) {
  TEXTVEIL_RETURN_IF_ERROR(require_new(env, info));
  TEXTVEIL_ASSIGN_OR_RETURN(auto frame, read_call(env, info, 2));
  const napi_value receiver = frame.receiver;

  TEXTVEIL_ASSIGN_OR_RETURN(bool from_options, is_options_token(env, frame.arguments[0]));
  if (from_options) {
    TEXTVEIL_ASSIGN_OR_RETURN(auto options, read_detector_options(env, frame.arguments[1]));
    PlaceholderOptions placeholders;
    if (MaybeBindingError unread = read_placeholder_options(env, frame.arguments[1], placeholders)) {
      erase_key(placeholders);
      return failure(std::move(*unread));
    }
    auto engine = Anonymizer::create(options, placeholders);
    erase_key(placeholders);
    if (!engine) return failure(engine_error_to_binding(engine.error()));
    TEXTVEIL_RETURN_IF_ERROR(
        wrap_instance(env, receiver, std::make_unique<WrappedAnonymizer>(std::move(engine).value(), env)));
    return receiver;
  }

  TEXTVEIL_ASSIGN_OR_RETURN(auto names, read_text_list(env, frame.arguments[0]));
  std::vector<EntityType> types;
  types.reserve(names.size());
  for (const std::string& name : names) types.push_back(parse_entity_type(name));

  auto engine = Anonymizer::create(types);
  if (!engine) return failure(engine_error_to_binding(engine.error()));

  TEXTVEIL_RETURN_IF_ERROR(
      wrap_instance(env, receiver, std::make_unique<WrappedAnonymizer>(std::move(engine).value(), env)));
  return receiver;
}

// anonymize(text, made) and anonymizeWithCustom(text, customEntities,
// made): `made(text, values, keys, meta)` makes the packed object. The
// thread's buffers serve the call, and what the patterns' pools keep
// afterwards is told to V8.
BindingResult<napi_value> mask(napi_env env, napi_callback_info info, bool takes_custom) {
  const WrappedAnonymizer* instance = nullptr;
  auto outcome = [&]() -> BindingResult<napi_value> {
    TEXTVEIL_ASSIGN_OR_RETURN(auto frame, read_call(env, info, takes_custom ? 3 : 2));
    TEXTVEIL_ASSIGN_OR_RETURN(instance, unwrap_instance(env, frame.receiver));
    const ThreadScratch<MaskingBuffers> buffers;
    TEXTVEIL_RETURN_IF_ERROR(read_text_into(env, frame.arguments[0], buffers->text));
    std::optional<CustomEntities> custom;
    if (takes_custom) {
      TEXTVEIL_ASSIGN_OR_RETURN(auto read, read_custom_entities(env, frame.arguments[1]));
      custom = std::move(read);
    }
    return hand_masked(env, *instance->engine, buffers->text, custom ? &*custom : nullptr,
                       frame.arguments[takes_custom ? 2 : 1], *buffers);
  }();
  if (instance != nullptr) instance->report_pooled_caches();
  return outcome;
}

BindingResult<napi_value> anonymize(napi_env env, napi_callback_info info) { return mask(env, info, false); }

BindingResult<napi_value> anonymize_with_custom(napi_env env, napi_callback_info info) { return mask(env, info, true); }

// (text, mapping, mapping reader). The instance is not needed to restore,
// but a receiver without one still fails: the method belongs to the class.
BindingResult<napi_value> deanonymize(napi_env env, napi_callback_info info) {
  TEXTVEIL_ASSIGN_OR_RETURN(auto call, read_text_call(env, info, 3));
  const Anonymizer& engine = *call.instance->engine;
  TEXTVEIL_ASSIGN_OR_RETURN(auto mapping, read_mapping(env, call.frame.arguments[2], call.frame.arguments[1]));

  auto restored = engine.deanonymize(call.text, std::move(mapping), kMaxStringBytes);
  if (!restored) return failure(engine_error_to_binding(restored.error()));
  auto written = write_owned_text(env, std::move(restored).value(), &engine);
  call.instance->report_kept();
  return written;
}

napi_value construct_callback(napi_env env, napi_callback_info info) noexcept { return run_step(env, info, construct); }
napi_value anonymize_callback(napi_env env, napi_callback_info info) noexcept { return run_step(env, info, anonymize); }
napi_value anonymize_with_custom_callback(napi_env env, napi_callback_info info) noexcept {
  return run_step(env, info, anonymize_with_custom);
}
napi_value deanonymize_callback(napi_env env, napi_callback_info info) noexcept {
  return run_step(env, info, deanonymize);
}

struct MethodEntry {
  std::string_view name;
  napi_callback callback;
};

// The native side of the class's methods, which lib/anonymizer.js defines
// on the prototype: there the masking methods build the result objects
// from the packed results these return, the async ones make the promise
// these settle (async.hpp), and the restoring ones pass the mapping reader.
constexpr std::array<MethodEntry, 6> kMethodNatives = {{
    {"anonymize", anonymize_callback},
    {"anonymizeWithCustom", anonymize_with_custom_callback},
    {"anonymizeAsync", anonymize_async_callback},
    {"anonymizeWithCustomAsync", anonymize_with_custom_async_callback},
    {"deanonymizeAsync", deanonymize_async_callback},
    {"deanonymize", deanonymize_callback},
}};

// Named functions rather than napi_define_class methods: there the host
// would give them a receiver check of its own, which rejects a
// plain-object receiver with a bare TypeError before the unwrap step can
// report it.
MaybeBindingError add_method_natives(napi_env env, napi_value internals) {
  std::array<napi_property_descriptor, kMethodNatives.size()> descriptors{};
  for (std::size_t i = 0; i < kMethodNatives.size(); ++i) {
    const MethodEntry& entry = kMethodNatives[i];
    napi_value function = nullptr;
    if (auto error =
            check(napi_create_function(env, entry.name.data(), entry.name.size(), entry.callback, nullptr, &function),
                  kRegisterFailed)) {
      return error;
    }
    descriptors[i] = {entry.name.data(), nullptr, nullptr, nullptr, nullptr, function, napi_enumerable, nullptr};
  }
  return check(napi_define_properties(env, internals, descriptors.size(), descriptors.data()), kRegisterFailed);
}

// Each environment (main thread, every worker) defines its own class from
// constant data, so concurrent registrations share nothing.
MaybeBindingError register_class(napi_env env, napi_value exports) {
  napi_value constructor = nullptr;
  if (auto error = check(napi_define_class(env, kClassName.data(), kClassName.size(), construct_callback, nullptr, 0,
                                           nullptr, &constructor),
                         kRegisterFailed)) {
    return error;
  }
  auto internals = make_internals(env);
  if (!internals) return std::move(internals).error();
  if (auto error = add_method_natives(env, internals.value())) return error;
  if (auto error = add_document_functions(env, internals.value())) return error;
  if (auto error = add_session_store_functions(env, internals.value())) return error;
  napi_value inline_max = nullptr;
  if (auto error = check(napi_create_uint32(env, kInlineAsyncMaxUnits, &inline_max), kRegisterFailed)) return error;
  if (auto error =
          check(napi_set_named_property(env, internals.value(), "inlineAsyncMaxUnits", inline_max), kRegisterFailed)) {
    return error;
  }
  if (auto error = check(napi_set_named_property(env, exports, "Anonymizer", constructor), kRegisterFailed)) {
    return error;
  }
  return check(napi_set_named_property(env, exports, "internals", internals.value()), kRegisterFailed);
}

}  // namespace

}  // namespace textveil::binding

extern "C" NAPI_MODULE_EXPORT napi_value napi_register_module_v1(napi_env env, napi_value exports) noexcept {
  // A failure stays pending as exports is returned, so loading fails with it.
  if (auto error = textveil::binding::register_class(env, exports)) {
    textveil::binding::throw_binding_error(env, std::move(*error));
  }
  return exports;
}
