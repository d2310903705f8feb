#include "handles.hpp"

#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "checked_call.hpp"

namespace textveil::binding {

namespace {

constexpr std::string_view kNotAHandle = "Expected a handle made by this module";

// As the instance registry: a plain pointer, alive while the thread has handles.
thread_local std::unordered_set<const Handle*>* tls_handles = nullptr;

void finalize_handle(napi_env /*env*/, void* native, void* /*hint*/) noexcept {
  auto* handle = static_cast<Handle*>(native);
  if (tls_handles == nullptr || tls_handles->erase(handle) == 0) abort_with_diagnostic("finalizer for an unknown handle");
  if (tls_handles->empty()) {
    delete tls_handles;
    tls_handles = nullptr;
  }
  delete handle;
}

}  // namespace

BindingResult<napi_value> make_handle(napi_env env, std::unique_ptr<Handle> handle) {
  if (tls_handles == nullptr) tls_handles = new std::unordered_set<const Handle*>();
  tls_handles->insert(handle.get());
  napi_value external = nullptr;
  if (auto error = check(napi_create_external(env, handle.get(), finalize_handle, nullptr, &external))) {
    tls_handles->erase(handle.get());
    return failure(std::move(*error));
  }
  handle.release();
  return external;
}

BindingResult<Handle*> read_handle(napi_env env, napi_value value, Handle::Kind kind) {
  napi_valuetype type = napi_undefined;
  if (auto error = check(napi_typeof(env, value, &type))) return failure(std::move(*error));
  void* native = nullptr;
  if (type != napi_external || napi_get_value_external(env, value, &native) != napi_ok ||
      tls_handles == nullptr || tls_handles->count(static_cast<const Handle*>(native)) == 0 ||
      static_cast<Handle*>(native)->kind != kind) {
    return failure(BindingError{BindingStatus::InvalidArg, std::string(kNotAHandle)});
  }
  return static_cast<Handle*>(native);
}

}  // namespace textveil::binding
