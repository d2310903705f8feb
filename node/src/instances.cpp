#include "instances.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "checked_call.hpp"

namespace textveil::binding {

namespace {

constexpr std::string_view kCallInfoFailed = "Failed to initialize napi function call.";
constexpr std::string_view kUnwrapFailed =
    "Failed to unwrap exclusive reference of `Anonymizer` type from napi value";
constexpr std::string_view kWrapFailed = "Failed to initialize class `constructor`";

// Node-API version 1 has no type tags: napi_unwrap hands back whatever
// pointer any native code attached to an object. The instances this class
// wrapped are remembered per thread, which is per environment, and the
// reference napi_wrap gave for each is kept here for its finalizer.
class InstanceRegistry {
 public:
  void add(const WrappedAnonymizer* instance, napi_ref reference) {
    references_.emplace(instance, reference);
  }
  bool contains(const void* native) const {
    return references_.count(static_cast<const WrappedAnonymizer*>(native)) != 0;
  }
  napi_ref remove(const WrappedAnonymizer* instance) {
    const auto found = references_.find(instance);
    if (found == references_.end()) abort_with_diagnostic("finalizer for an unknown instance");
    const napi_ref reference = found->second;
    references_.erase(found);
    return reference;
  }
  bool empty() const noexcept { return references_.empty(); }

 private:
  std::unordered_map<const WrappedAnonymizer*, napi_ref> references_;
};

// A plain pointer rather than a thread_local object, so nothing depends on
// whether the host runs the last finalizers before or after thread-local
// destructors. It lives while the thread has instances.
thread_local InstanceRegistry* tls_instances = nullptr;

InstanceRegistry& instances() {
  if (tls_instances == nullptr) tls_instances = new InstanceRegistry();
  return *tls_instances;
}

void finalize_instance(napi_env env, void* native, void* /*hint*/) noexcept {
  auto* instance = static_cast<WrappedAnonymizer*>(native);
  if (tls_instances == nullptr) abort_with_diagnostic("finalizer for an unknown instance");
  const napi_ref reference = tls_instances->remove(instance);
  if (tls_instances->empty()) {
    delete tls_instances;
    tls_instances = nullptr;
  }
  delete instance;
  napi_delete_reference(env, reference);
}

}  // namespace

BindingResult<CallFrame> read_call(napi_env env, napi_callback_info info, std::size_t count) {
  CallFrame frame;
  std::size_t room = std::min(count, frame.arguments.size());
  if (auto error = check(napi_get_cb_info(env, info, &room, frame.arguments.data(),
                                          &frame.receiver, nullptr),
                         kCallInfoFailed)) {
    return failure(std::move(*error));
  }
  return frame;
}

BindingResult<const WrappedAnonymizer*> unwrap_instance(napi_env env, napi_value receiver) {
  void* native = nullptr;
  if (auto error = check(napi_unwrap(env, receiver, &native), kUnwrapFailed)) {
    return failure(std::move(*error));
  }
  if (tls_instances == nullptr || !tls_instances->contains(native)) {
    return failure(BindingError{BindingStatus::InvalidArg, std::string(kUnwrapFailed)});
  }
  return static_cast<const WrappedAnonymizer*>(native);
}

bool instance_is_live(const WrappedAnonymizer* instance) noexcept {
  return tls_instances != nullptr && tls_instances->contains(instance);
}

MaybeBindingError wrap_instance(napi_env env, napi_value receiver, std::unique_ptr<WrappedAnonymizer> instance) {
  napi_ref reference = nullptr;
  if (auto error = check(
          napi_wrap(env, receiver, instance.get(), finalize_instance, nullptr, &reference),
          kWrapFailed)) {
    return error;
  }
  instances().add(instance.release(), reference);
  return std::nullopt;
}


}  // namespace textveil::binding
