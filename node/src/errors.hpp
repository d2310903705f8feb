// The binding's failure value and how it reaches JavaScript: every failed
// step of a call becomes one BindingError, and the callback raises it once,
// as its last act, as an Error whose `code` names the status.
#pragma once

#include <node_api.h>

#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "textveil/engine_error.hpp"
#include "textveil/result.hpp"

namespace textveil::binding {

// Node-API's status numbers, plus Unknown for any number a newer host may add.
enum class BindingStatus : int {
  Ok = 0,
  InvalidArg = 1,
  ObjectExpected = 2,
  StringExpected = 3,
  NameExpected = 4,
  FunctionExpected = 5,
  NumberExpected = 6,
  BooleanExpected = 7,
  ArrayExpected = 8,
  GenericFailure = 9,
  PendingException = 10,
  Cancelled = 11,
  EscapeCalledTwice = 12,
  HandleScopeMismatch = 13,
  CallbackScopeMismatch = 14,
  QueueFull = 15,
  Closing = 16,
  BigintExpected = 17,
  DateExpected = 18,
  ArrayBufferExpected = 19,
  DetachableArraybufferExpected = 20,
  WouldDeadlock = 21,
  NoExternalBuffersAllowed = 22,
  Unknown = 1024,
};

// The `code` text of a thrown error.
std::string_view status_name(BindingStatus status) noexcept;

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
