#include "async.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "release.hpp"
#include "callback_step.hpp"
#include "checked_call.hpp"
#include "convert.hpp"
#include "errors.hpp"
#include "instances.hpp"
#include "joined_mapping.hpp"
#include "masking_buffers.hpp"
#include "owned_text.hpp"
#include "result_builder.hpp"
#include "textveil/anonymizer.hpp"
#include "textveil/thread_scratch.hpp"
#include "thread_memory.hpp"

namespace textveil::binding {

namespace {

constexpr std::string_view kQueueFailed = "Failed to queue the call on the thread pool";
constexpr std::string_view kCancelled = "The call was cancelled before it ran";

enum class CallKind { Anonymize, AnonymizeWithCustom, Deanonymize };

// What one call carries from the calling thread to the pool and back. The
// pool thread touches only the engine, the inputs and the outputs.
struct AsyncCall {
  AsyncCall(napi_env env, CallKind kind) : env(env), kind(kind) {}
  AsyncCall(const AsyncCall&) = delete;
  AsyncCall& operator=(const AsyncCall&) = delete;
  // However the call ends, even by memory running out while it is read.
  ~AsyncCall();

  napi_env env;
  CallKind kind;
  // The promise's own resolve and reject, from its JavaScript wrapper: a
  // Node-API deferred could only be freed by settling it, which a worker
  // being terminated no longer allows; references can always be deleted.
  napi_ref resolve = nullptr;
  napi_ref reject = nullptr;
  napi_async_work work = nullptr;
  // Keeps the instance alive while the call is pending. Its finalizer
  // cannot run before complete() even as the environment goes: Node drains
  // the thread pool's work before it runs the finalizers left. The engine
  // is shared besides, so nothing here depends on that.
  napi_ref receiver = nullptr;
  const WrappedAnonymizer* instance = nullptr;  // alive while `receiver` is held
  std::shared_ptr<const Anonymizer> engine;

  std::string text;
  std::optional<CustomEntities> custom;
  Mapping mapping;

  std::optional<PackedResult> result;  // packed on the pool thread too
  std::string restored;
  std::optional<EngineError> engine_error;
  bool out_of_memory = false;
  std::ptrdiff_t thread_memory_change = 0;  // of the pool thread that ran it
};

void call_settler(napi_env env, napi_ref settler, napi_value value) noexcept {
  napi_value function = nullptr;
  napi_value undefined = nullptr;
  if (napi_get_reference_value(env, settler, &function) != napi_ok || function == nullptr) return;
  if (napi_get_undefined(env, &undefined) != napi_ok) return;
  napi_value ignored = nullptr;
  napi_call_function(env, undefined, function, 1, &value, &ignored);
}

// The promise settles with the value the synchronous method would throw:
// raising it the same way and taking it back keeps codes, messages and the
// caller's own exceptions exactly as they are there.
void reject(napi_env env, const AsyncCall& call, BindingError error) noexcept {
  throw_binding_error(env, std::move(error));
  call_settler(env, call.reject, take_pending_exception(env));
}

AsyncCall::~AsyncCall() {
  for (napi_ref ref : {resolve, reject, receiver}) {
    if (ref != nullptr) napi_delete_reference(env, ref);
  }
}

void execute(napi_env /*env*/, void* data) noexcept {
  auto* call = static_cast<AsyncCall*>(data);
  call->out_of_memory = runs_out_of_memory([&] {
    if (call->kind == CallKind::Deanonymize) {
      auto restored = call->engine->deanonymize(call->text, std::move(call->mapping), kMaxStringBytes);
      if (restored) {
        call->restored = std::move(restored).value();
      } else {
        call->engine_error = std::move(restored).error();
      }
      return;
    }
    const CustomEntities* terms = call->custom ? &*call->custom : nullptr;
    auto outcome = call->engine->anonymize_compact(call->text, terms, kMaxStringBytes);
    release(call->text);  // not needed while the result is packed
    if (outcome) {
      call->result = pack_result(std::move(outcome).value());
    } else {
      call->engine_error = std::move(outcome).error();
    }
  });
  if (call->out_of_memory) {
    call->result.reset();
    release(call->restored);
  }
  release(call->text);
  call->custom.reset();
  release(call->mapping);
  call->thread_memory_change = take_thread_memory_change();
}

// Resolves the promise: a masking call's settler takes the packed
// result's four parts (hand_packed), a restoring call's the text.
MaybeBindingError settle(napi_env env, AsyncCall& call) {
  if (call.out_of_memory) return BindingError{BindingStatus::GenericFailure, std::string(kOutOfMemory)};
  if (call.engine_error) return engine_error_to_binding(*call.engine_error);
  if (call.kind == CallKind::Deanonymize) {
    auto text = write_owned_text(env, std::move(call.restored), call.engine.get());
    if (!text) return std::move(text).error();
    call_settler(env, call.resolve, text.value());
    return std::nullopt;
  }
  napi_value resolve = nullptr;
  if (auto error = check(napi_get_reference_value(env, call.resolve, &resolve))) return error;
  if (auto made = hand_packed(env, resolve, *call.result, 0); !made) return std::move(made).error();
  return std::nullopt;
}

void complete(napi_env env, napi_status status, void* data) noexcept {
  std::unique_ptr<AsyncCall> call(static_cast<AsyncCall*>(data));
  napi_delete_async_work(env, call->work);
  report_memory_change(env, call->thread_memory_change);
  if (call->instance != nullptr) call->instance->report_pooled_caches();
  // Cancelled: the environment is going away before the work ran.
  if (status != napi_ok) {
    reject(env, *call, BindingError{BindingStatus::Cancelled, std::string(kCancelled)});
  } else if (auto error = settle(env, *call)) {
    reject(env, *call, std::move(*error));
  }
}

struct ReadCall {
  CallFrame frame;
  std::unique_ptr<AsyncCall> call;
};

// Reads everything now; the call then owns copies only. The wrapper passes
// (text, second argument, resolve, reject), and to restore the mapping
// reader after them.
BindingResult<ReadCall> read_arguments(napi_env env, napi_callback_info info, CallKind kind) {
  TEXTVEIL_ASSIGN_OR_RETURN(auto read, read_text_call(env, info, 5));
  const CallFrame& frame = read.frame;

  auto call = std::make_unique<AsyncCall>(env, kind);
  call->instance = read.instance;
  call->engine = read.instance->engine;
  call->text = std::move(read.text);
  if (kind == CallKind::AnonymizeWithCustom) {
    TEXTVEIL_ASSIGN_OR_RETURN(auto custom, read_custom_entities(env, frame.arguments[1]));
    call->custom = std::move(custom);
  } else if (kind == CallKind::Deanonymize) {
    TEXTVEIL_ASSIGN_OR_RETURN(auto mapping, read_mapping(env, frame.arguments[4], frame.arguments[1]));
    call->mapping = std::move(mapping);
  }
  return ReadCall{frame, std::move(call)};
}

// The bytes of input the call's work goes over.
std::size_t input_units(const AsyncCall& call) noexcept {
  std::size_t units = call.text.size();
  if (call.custom) {
    for (const CustomTermList& list : *call.custom) {
      for (const std::string& term : list.terms) units += term.size();
    }
  }
  for (const MappingEntry& entry : call.mapping) units += entry.placeholder.size() + entry.value.size();
  return units;
}

// A small call's work, done now on the calling thread with the sync
// methods' buffers; its promise resolves through `resolve` before the
// method returns, and a failure thrown from here rejects it.
BindingResult<napi_value> run_here(napi_env env, AsyncCall& call, napi_value resolve) {
  if (call.kind == CallKind::Deanonymize) {
    auto restored = call.engine->deanonymize(call.text, std::move(call.mapping), kMaxStringBytes);
    if (!restored) return failure(engine_error_to_binding(restored.error()));
    TEXTVEIL_ASSIGN_OR_RETURN(auto text, write_text(env, restored.value()));
    napi_value undefined = nullptr;
    TEXTVEIL_RETURN_IF_ERROR(check(napi_get_undefined(env, &undefined)));
    napi_value ignored = nullptr;
    TEXTVEIL_RETURN_IF_ERROR(check(napi_call_function(env, undefined, resolve, 1, &text, &ignored)));
    return static_cast<napi_value>(nullptr);
  }
  const ThreadScratch<MaskingBuffers> buffers;
  const CustomEntities* terms = call.custom ? &*call.custom : nullptr;
  auto made = hand_masked(env, *call.engine, call.text, terms, resolve, *buffers);
  if (!made) return made;
  return static_cast<napi_value>(nullptr);
}

MaybeBindingError queue(napi_env env, const CallFrame& frame, std::unique_ptr<AsyncCall> call) {
  for (auto [value, ref] : {std::pair{frame.receiver, &call->receiver}, std::pair{frame.arguments[2], &call->resolve},
                            std::pair{frame.arguments[3], &call->reject}}) {
    if (auto error = check(napi_create_reference(env, value, 1, ref), kQueueFailed)) return error;
  }
  static constexpr std::string_view kResourceName = "textveil";
  napi_value name = nullptr;
  MaybeBindingError error =
      check(napi_create_string_utf8(env, kResourceName.data(), kResourceName.size(), &name), kQueueFailed);
  if (!error) {
    error = check(napi_create_async_work(env, nullptr, name, execute, complete, call.get(), &call->work), kQueueFailed);
  }
  if (!error) {
    error = check(napi_queue_async_work(env, call->work), kQueueFailed);
    if (error) napi_delete_async_work(env, call->work);
  }
  if (error) return error;
  call.release();  // complete() takes it back
  return std::nullopt;
}

// Called by the JavaScript wrapper inside a promise's executor: a failure
// thrown here rejects that promise with the same value.
BindingResult<napi_value> start(napi_env env, napi_callback_info info, CallKind kind) {
  TEXTVEIL_ASSIGN_OR_RETURN(auto read, read_arguments(env, info, kind));
  if (input_units(*read.call) > kInlineAsyncMaxUnits) {
    TEXTVEIL_RETURN_IF_ERROR(queue(env, read.frame, std::move(read.call)));
    return static_cast<napi_value>(nullptr);
  }
  auto done = run_here(env, *read.call, read.frame.arguments[2]);
  read.call->instance->report_pooled_caches();
  return done;
}

template <CallKind kind>
BindingResult<napi_value> start_step(napi_env env, napi_callback_info info) {
  return start(env, info, kind);
}

}  // namespace

napi_value anonymize_async_callback(napi_env env, napi_callback_info info) noexcept {
  return run_step(env, info, start_step<CallKind::Anonymize>);
}
napi_value anonymize_with_custom_async_callback(napi_env env, napi_callback_info info) noexcept {
  return run_step(env, info, start_step<CallKind::AnonymizeWithCustom>);
}
napi_value deanonymize_async_callback(napi_env env, napi_callback_info info) noexcept {
  return run_step(env, info, start_step<CallKind::Deanonymize>);
}

}  // namespace textveil::binding
