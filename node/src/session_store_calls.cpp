#include "session_store_calls.hpp"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "callback_step.hpp"
#include "checked_call.hpp"
#include "convert.hpp"
#include "handles.hpp"
#include "instances.hpp"
#include "joined_mapping.hpp"
#include "textveil/session.hpp"

namespace textveil::binding {

namespace {

constexpr std::string_view kRegisterFailed = "Failed to register the session store functions";

// (handle)
BindingResult<napi_value> session_size(napi_env env, napi_callback_info info) {
  TEXTVEIL_ASSIGN_OR_RETURN(auto frame, read_call(env, info, 1));
  TEXTVEIL_ASSIGN_OR_RETURN(auto handle, read_handle<SessionHandle>(env, frame.arguments[0]));
  napi_value size = nullptr;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_create_double(env, static_cast<double>(handle->session.size()), &size)));
  return size;
}

// (handle, value): the placeholders the value had, now gone; none when the
// session did not have it. The caller keeps them, to leave them out of
// what it merges later.
BindingResult<napi_value> session_forget(napi_env env, napi_callback_info info) {
  TEXTVEIL_ASSIGN_OR_RETURN(auto frame, read_call(env, info, 2));
  TEXTVEIL_ASSIGN_OR_RETURN(auto handle, read_handle<SessionHandle>(env, frame.arguments[0]));
  TEXTVEIL_ASSIGN_OR_RETURN(auto value, read_text(env, frame.arguments[1]));
  const std::vector<std::string> placeholders = handle->session.placeholders_of(value);
  if (!placeholders.empty()) {
    handle->session.forget(value);
    handle->report_memory();
  }
  napi_value list = nullptr;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_create_array_with_length(env, placeholders.size(), &list)));
  for (std::uint32_t i = 0; i < placeholders.size(); ++i) {
    TEXTVEIL_ASSIGN_OR_RETURN(auto placeholder, write_text(env, placeholders[i]));
    TEXTVEIL_RETURN_IF_ERROR(check(napi_set_element(env, list, i, placeholder)));
  }
  return list;
}

// (handle, mapping, mapping reader): the count of the mapping's keys the
// session has with another value. The entries are merged only when there
// are none, so a save that meets a conflict leaves the session as it was.
BindingResult<napi_value> session_merge(napi_env env, napi_callback_info info) {
  TEXTVEIL_ASSIGN_OR_RETURN(auto frame, read_call(env, info, 3));
  TEXTVEIL_ASSIGN_OR_RETURN(auto handle, read_handle<SessionHandle>(env, frame.arguments[0]));
  TEXTVEIL_ASSIGN_OR_RETURN(auto mapping, read_mapping(env, frame.arguments[2], frame.arguments[1]));
  const std::size_t conflicts = handle->session.conflicts(mapping);
  if (conflicts == 0) handle->session.merge(mapping);
  handle->report_memory();
  napi_value count = nullptr;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_create_double(env, static_cast<double>(conflicts), &count)));
  return count;
}

}  // namespace

MaybeBindingError add_session_store_functions(napi_env env, napi_value internals) {
  const std::array<napi_property_descriptor, 3> properties = {{
      {"sessionSize", nullptr, step_callback<session_size>, nullptr, nullptr, nullptr, napi_enumerable, nullptr},
      {"sessionForget", nullptr, step_callback<session_forget>, nullptr, nullptr, nullptr, napi_enumerable, nullptr},
      {"sessionMerge", nullptr, step_callback<session_merge>, nullptr, nullptr, nullptr, napi_enumerable, nullptr},
  }};
  return check(napi_define_properties(env, internals, properties.size(), properties.data()), kRegisterFailed);
}

}  // namespace textveil::binding
