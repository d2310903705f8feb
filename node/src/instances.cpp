/*
 * Leads from a JavaScript call to the native instance behind its receiver. Construction attaches
 * the instance through a registry; later calls read the frame, unwrap the receiver, look the
 * pointer up in that registry and only then read the text.
 */
#include "instances.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "checked_call.hpp"
#include "convert.hpp"
#include "wrap_registry.hpp"

namespace textveil::binding {

namespace {

constexpr std::string_view kCallInfoFailed = "Failed to initialize napi function call.";
constexpr std::string_view kUnwrapFailed = "Failed to unwrap exclusive reference of `Anonymizer` type from napi value";
constexpr std::string_view kWrapFailed = "Failed to initialize class `constructor`";

using Instances = WrapRegistry<WrappedAnonymizer>;

}  // namespace

BindingResult<CallFrame> read_call(napi_env env, napi_callback_info info, std::size_t count) {
  CallFrame frame;
  // Node-API fills `room` slots, with undefined for arguments left out; slots past `room` stay
  // null.
  std::size_t room = std::min(count, frame.arguments.size());
  TEXTVEIL_RETURN_IF_ERROR(
      check(napi_get_cb_info(env, info, &room, frame.arguments.data(), &frame.receiver, nullptr), kCallInfoFailed));
  return frame;
}

BindingResult<const WrappedAnonymizer*> unwrap_instance(napi_env env, napi_value receiver) {
  void* native = nullptr;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_unwrap(env, receiver, &native), kUnwrapFailed));
  // napi_unwrap also succeeds on objects that other code wrapped, so the pointer is looked up
  // before it is cast.
  if (!Instances::contains(native)) {
    return failure(BindingError{BindingStatus::InvalidArg, std::string(kUnwrapFailed)});
  }
  return static_cast<const WrappedAnonymizer*>(native);
}

BindingResult<TextCall> read_text_call(napi_env env, napi_callback_info info, std::size_t count) {
  TEXTVEIL_ASSIGN_OR_RETURN(auto frame, read_call(env, info, count));
  TEXTVEIL_ASSIGN_OR_RETURN(auto instance, unwrap_instance(env, frame.receiver));
  // Read after the receiver, so a call wrong in both reports the receiver. `count` must be at
  // least 1, or this slot is still null.
  TEXTVEIL_ASSIGN_OR_RETURN(auto text, read_text(env, frame.arguments[0]));
  return TextCall{frame, instance, std::move(text)};
}

MaybeBindingError wrap_instance(napi_env env, napi_value receiver, std::unique_ptr<WrappedAnonymizer> instance) {
  return Instances::wrap(env, receiver, std::move(instance), kWrapFailed);
}

}  // namespace textveil::binding
