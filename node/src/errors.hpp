// The binding's failure value and how it reaches JavaScript: every failed
// step of a call becomes one BindingError, and the callback raises it once,
// as its last act, as an Error whose `code` names the status.
#pragma once

#include <node_api.h>

#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "textveil/engine_error.hpp"
#include "textveil/result.hpp"

namespace textveil::binding {

// Node-API's status numbers, each with the `code` text it is thrown under.
#define TEXTVEIL_NAPI_STATUSES(X)      \
  X(Ok, 0)                             \
  X(InvalidArg, 1)                     \
  X(ObjectExpected, 2)                 \
  X(StringExpected, 3)                 \
  X(NameExpected, 4)                   \
  X(FunctionExpected, 5)               \
  X(NumberExpected, 6)                 \
  X(BooleanExpected, 7)                \
  X(ArrayExpected, 8)                  \
  X(GenericFailure, 9)                 \
  X(PendingException, 10)              \
  X(Cancelled, 11)                     \
  X(EscapeCalledTwice, 12)             \
  X(HandleScopeMismatch, 13)           \
  X(CallbackScopeMismatch, 14)         \
  X(QueueFull, 15)                     \
  X(Closing, 16)                       \
  X(BigintExpected, 17)                \
  X(DateExpected, 18)                  \
  X(ArrayBufferExpected, 19)           \
  X(DetachableArraybufferExpected, 20) \
  X(WouldDeadlock, 21)                 \
  X(NoExternalBuffersAllowed, 22)

// Those statuses, plus Unknown for any number a newer host may add.
enum class BindingStatus : int {
#define TEXTVEIL_STATUS_ENUMERATOR(name, number) name = number,
  TEXTVEIL_NAPI_STATUSES(TEXTVEIL_STATUS_ENUMERATOR)
#undef TEXTVEIL_STATUS_ENUMERATOR
      Unknown = 1024,
};

// The `code` text of a thrown error.
std::string_view status_name(BindingStatus status) noexcept;

// Every `code` a thrown error can have, in status order, Unknown last.
std::span<const std::string_view> error_codes() noexcept;

// Statuses a newer host may add, and negative ones, become Unknown.
BindingStatus status_from_call(napi_status status) noexcept;

struct BindingError {
  BindingStatus status;
  std::string message;
  // A value JavaScript threw while the binding called into it; owned here
  // until throw_binding_error deletes it.
  napi_ref exception_ref = nullptr;
};

template <class T>
using BindingResult = Result<T, BindingError>;

// For steps that produce nothing but may fail.
using MaybeBindingError = std::optional<BindingError>;

BindingError engine_error_to_binding(const EngineError& error);

// Leaves exactly one exception pending: one already pending wins, then a
// thrown Error kept in the error, then a new Error built from status and message.
void throw_binding_error(napi_env env, BindingError error) noexcept;

// Both end the process when the host cannot answer: without them no
// exception could be raised or passed on correctly.
bool is_exception_pending(napi_env env) noexcept;
napi_value take_pending_exception(napi_env env) noexcept;

// Memory running out in `step` (an output of gigabytes): true, and the step
// has unwound. The engine only reads its objects during a call, so they stay
// usable.
inline constexpr std::string_view kOutOfMemory = "Out of memory";
template <class Step>
bool runs_out_of_memory(Step&& step) {
  try {
    step();
    return false;
  } catch (const std::bad_alloc&) {
    return true;
  } catch (const std::length_error&) {
    return true;
  }
}

// For faults that must not become exceptions: the host prints and aborts.
[[noreturn]] void abort_with_diagnostic(std::string_view what) noexcept;

}  // namespace textveil::binding
