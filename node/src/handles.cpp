#include "handles.hpp"

#include <string>
#include <string_view>
#include <utility>

#include "checked_call.hpp"
#include "wrap_registry.hpp"

namespace textveil::binding {

namespace {

constexpr std::string_view kNotAHandle = "Expected a handle made by this module";

using Handles = WrapRegistry<Handle>;

}  // namespace

// A wrapped empty object rather than an external: the host frees an
// external's own bookkeeping only when it is collected, not when the
// process ends with it alive.
BindingResult<napi_value> make_handle(napi_env env, std::unique_ptr<Handle> handle) {
  napi_value object = nullptr;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_create_object(env, &object)));
  Handle* const wrapped = handle.get();
  TEXTVEIL_RETURN_IF_ERROR(Handles::wrap(env, object, std::move(handle), {}));
  wrapped->report_memory();
  return object;
}

BindingResult<Handle*> read_handle(napi_env env, napi_value value, Handle::Kind kind) {
  napi_valuetype type = napi_undefined;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_typeof(env, value, &type)));
  void* native = nullptr;
  if (type != napi_object || napi_unwrap(env, value, &native) != napi_ok || !Handles::contains(native) ||
      static_cast<Handle*>(native)->kind != kind) {
    return failure(BindingError{BindingStatus::InvalidArg, std::string(kNotAHandle)});
  }
  return static_cast<Handle*>(native);
}

}  // namespace textveil::binding
