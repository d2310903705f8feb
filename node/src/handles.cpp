#include "handles.hpp"

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "checked_call.hpp"

namespace textveil::binding {

namespace {

constexpr std::string_view kNotAHandle = "Expected a handle made by this module";

// As the instance registry: a plain pointer, alive while the thread has
// handles, each with the reference napi_wrap gave for it.
thread_local std::unordered_map<const Handle*, napi_ref>* tls_handles = nullptr;

void finalize_handle(napi_env env, void* native, void* /*hint*/) noexcept {
  auto* handle = static_cast<Handle*>(native);
  if (tls_handles == nullptr) abort_with_diagnostic("finalizer for an unknown handle");
  const auto found = tls_handles->find(handle);
  if (found == tls_handles->end()) abort_with_diagnostic("finalizer for an unknown handle");
  const napi_ref reference = found->second;
  tls_handles->erase(found);
  if (tls_handles->empty()) {
    delete tls_handles;
    tls_handles = nullptr;
  }
  delete handle;
  napi_delete_reference(env, reference);
}

}  // namespace

// A wrapped empty object rather than an external: the host frees an
// external's own bookkeeping only when it is collected, not when the
// process ends with it alive.
BindingResult<napi_value> make_handle(napi_env env, std::unique_ptr<Handle> handle) {
  napi_value object = nullptr;
  if (auto error = check(napi_create_object(env, &object))) return failure(std::move(*error));
  napi_ref reference = nullptr;
  if (auto error = check(napi_wrap(env, object, handle.get(), finalize_handle, nullptr, &reference))) {
    return failure(std::move(*error));
  }
  if (tls_handles == nullptr) tls_handles = new std::unordered_map<const Handle*, napi_ref>();
  tls_handles->emplace(handle.release(), reference);
  return object;
}

BindingResult<Handle*> read_handle(napi_env env, napi_value value, Handle::Kind kind) {
  napi_valuetype type = napi_undefined;
  if (auto error = check(napi_typeof(env, value, &type))) return failure(std::move(*error));
  void* native = nullptr;
  if (type != napi_object || napi_unwrap(env, value, &native) != napi_ok ||
      tls_handles == nullptr || tls_handles->count(static_cast<const Handle*>(native)) == 0 ||
      static_cast<Handle*>(native)->kind != kind) {
    return failure(BindingError{BindingStatus::InvalidArg, std::string(kNotAHandle)});
  }
  return static_cast<Handle*>(native);
}

}  // namespace textveil::binding
