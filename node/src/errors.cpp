/*
 * Turns failed Node-API calls and engine errors into BindingError values, and those into
 * JavaScript exceptions. A status number becomes a BindingStatus on the way in and a name on the
 * way out, where it is the thrown Error's `code`; both steps rest on one table in which the number
 * is the index. Throwing prefers what JavaScript itself threw and builds a new Error last.
 * Whichever way it goes, the reference to a kept exception is deleted.
 */
#include "errors.hpp"

#include <iterator>

namespace textveil::binding {

namespace {

// Indexed by status number, which runs 0, 1, 2, ... without a gap; Unknown
// last.
constexpr std::string_view kCodes[] = {
#define TEXTVEIL_STATUS_NAME(name, number) #name,
    TEXTVEIL_NAPI_STATUSES(TEXTVEIL_STATUS_NAME)
#undef TEXTVEIL_STATUS_NAME
        "Unknown",
};
// The closing Unknown is not counted: 24 names give 23, so the valid numbers are 0 to 22.
constexpr int kStatusCount = static_cast<int>(std::size(kCodes)) - 1;
// Stops the build when a number is not its name's index: were 15 missing from the list, 16 would
// find the name of 17.
#define TEXTVEIL_STATUS_IN_PLACE(name, number) static_assert(number < kStatusCount && kCodes[number] == #name);
TEXTVEIL_NAPI_STATUSES(TEXTVEIL_STATUS_IN_PLACE)
#undef TEXTVEIL_STATUS_IN_PLACE

void delete_exception_ref(napi_env env, BindingError& error) noexcept {
  if (error.exception_ref != nullptr) {
    napi_delete_reference(env, error.exception_ref);
    error.exception_ref = nullptr;
  }
}

// Returns whether an exception was pending and has been thrown again.
bool rethrow_pending_exception(napi_env env) noexcept {
  if (!is_exception_pending(env)) return false;
  napi_throw(env, take_pending_exception(env));
  return true;
}

// A value a getter or toString threw is passed on as it is when it is an
// Error; the caller's own exception object is more useful than a copy.
bool rethrow_kept_error(napi_env env, BindingError& error) noexcept {
  if (error.exception_ref == nullptr) return false;
  napi_value thrown = nullptr;
  napi_get_reference_value(env, error.exception_ref, &thrown);
  // `thrown` is a handle of its own by now, so the value outlives the reference; deleting here
  // covers both outcomes, rethrown or not an Error.
  delete_exception_ref(env, error);
  bool is_error = false;
  napi_is_error(env, thrown, &is_error);
  if (!is_error) return false;
  napi_throw(env, thrown);
  return true;
}

}  // namespace

std::string_view status_name(BindingStatus status) noexcept {
  const auto index = static_cast<int>(status);
  // BindingStatus::Unknown is 1024, past the table, so it is answered here too.
  if (index < 0 || index >= kStatusCount) return "Unknown";
  return kCodes[index];
}

std::span<const std::string_view> error_codes() noexcept { return kCodes; }

BindingStatus status_from_call(napi_status status) noexcept {
  const auto number = static_cast<int>(status);
  if (number < 0 || number >= kStatusCount) return BindingStatus::Unknown;
  return static_cast<BindingStatus>(number);
}

bool is_exception_pending(napi_env env) noexcept {
  bool pending = false;
  if (napi_is_exception_pending(env, &pending) != napi_ok) {
    abort_with_diagnostic("cannot ask whether a JavaScript exception is pending");
  }
  return pending;
}

napi_value take_pending_exception(napi_env env) noexcept {
  napi_value exception = nullptr;
  if (napi_get_and_clear_last_exception(env, &exception) != napi_ok) {
    abort_with_diagnostic("cannot take the pending JavaScript exception");
  }
  return exception;
}

BindingError engine_error_to_binding(const EngineError& error) {
  switch (error.kind) {
    // A caller's option the engine refuses, as the options' other checks
    // in lib/create-anonymizer.js refuse theirs.
    case EngineErrorKind::UnknownRecognizer:
    case EngineErrorKind::UnknownPhoneRegion:
    case EngineErrorKind::InvalidPattern: return BindingError{BindingStatus::InvalidArg, error.message()};
    default: return BindingError{BindingStatus::GenericFailure, error.message()};
  }
}

void throw_binding_error(napi_env env, BindingError error) noexcept {
  // This status says the exception is already waiting in the environment, so nothing more is
  // thrown.
  if (error.status == BindingStatus::PendingException) {
    delete_exception_ref(env, error);
    return;
  }
  if (rethrow_pending_exception(env)) {
    delete_exception_ref(env, error);
    return;
  }
  // Also false when the kept value was not an Error, such as a thrown string; a new Error then
  // stands in for it.
  if (rethrow_kept_error(env, error)) return;

  const std::string_view name = status_name(error.status);
  napi_value code = nullptr;
  napi_value message = nullptr;
  napi_value thrown = nullptr;
  napi_create_string_utf8(env, name.data(), name.size(), &code);
  napi_create_string_utf8(env, error.message.data(), error.message.size(), &message);
  napi_create_error(env, code, message, &thrown);
  napi_throw(env, thrown);
}

void abort_with_diagnostic(std::string_view what) noexcept {
  static constexpr std::string_view kLocation = "textveil";
  napi_fatal_error(kLocation.data(), kLocation.size(), what.data(), what.size());
}

}  // namespace textveil::binding
