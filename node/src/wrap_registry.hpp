// The native objects this module attached to JavaScript objects with
// napi_wrap, per thread, which is per environment. Node-API version 1 has
// no type tags: napi_unwrap hands back whatever pointer any native code
// attached, so a pointer is ours only if it is here. The reference
// napi_wrap gave for each is kept for its finalizer. The set is a plain
// pointer rather than a thread_local object, so nothing depends on whether
// the host runs the last finalizers before or after thread-local
// destructors; it lives while the thread has objects of that type.
#pragma once

#include <node_api.h>

#include <memory>
#include <string_view>
#include <unordered_map>

#include "checked_call.hpp"
#include "errors.hpp"

namespace textveil::binding {

template <class T>
class WrapRegistry {
 public:
  // Takes ownership of `native`, attached to `object`; freed when the
  // object is collected.
  static MaybeBindingError wrap(napi_env env, napi_value object, std::unique_ptr<T> native,
                                std::string_view failed_message) {
    napi_ref reference = nullptr;
    if (auto error = check(napi_wrap(env, object, native.get(), finalize, nullptr, &reference), failed_message)) {
      return error;
    }
    if (live_ == nullptr) live_ = new std::unordered_map<const T*, napi_ref>();
    live_->emplace(native.release(), reference);
    return std::nullopt;
  }

  // Whether `native` is one of ours, not yet finalized.
  static bool contains(const void* native) noexcept {
    return live_ != nullptr && live_->count(static_cast<const T*>(native)) != 0;
  }

 private:
  static void finalize(napi_env env, void* native, void* /*hint*/) noexcept {
    auto* object = static_cast<T*>(native);
    if (live_ == nullptr) abort_with_diagnostic("finalizer for an unknown wrapped object");
    const auto found = live_->find(object);
    if (found == live_->end()) abort_with_diagnostic("finalizer for an unknown wrapped object");
    const napi_ref reference = found->second;
    live_->erase(found);
    if (live_->empty()) {
      delete live_;
      live_ = nullptr;
    }
    delete object;
    napi_delete_reference(env, reference);
  }

  static inline thread_local std::unordered_map<const T*, napi_ref>* live_ = nullptr;
};

}  // namespace textveil::binding
