// The one gate every Node-API call of the binding passes: a failed status
// becomes the BindingError of the step, carrying that call's own status.
// napi_pending_exception maps to PendingException, which throw_binding_error
// answers by letting the JavaScript exception through.
#pragma once

#include <node_api.h>

#include <concepts>
#include <string>
#include <string_view>
#include <utility>

#include "errors.hpp"

namespace textveil::binding {

inline MaybeBindingError check(napi_status status, std::string_view message = {}) {
  if (status == napi_ok) return std::nullopt;
  return BindingError{status_from_call(status), std::string(message)};
}

// For messages built from the step's inputs; built only when the call failed.
template <class MakeMessage>
requires std::invocable<MakeMessage&> MaybeBindingError check(napi_status status, MakeMessage&& make_message) {
  if (status == napi_ok) return std::nullopt;
  return BindingError{status_from_call(status), std::string(make_message())};
}

}  // namespace textveil::binding
