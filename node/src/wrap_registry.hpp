// The native objects this module attached to JavaScript objects with
// napi_wrap, per thread, which is per environment. Node-API version 1 has
// no type tags: napi_unwrap hands back whatever pointer any native code
// attached, so a pointer is ours only if it is here. The reference
// napi_wrap gave for each is kept for its finalizer, and tells whether the
// object is collected already. The set is a plain pointer rather than a
// thread_local object, so nothing depends on whether the host runs the
// last finalizers before or after thread-local destructors; it lives while
// the thread has objects of that type.
#pragma once

#include <node_api.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "checked_call.hpp"
#include "errors.hpp"

namespace textveil::binding {

// Node runs napi_wrap finalizers from the event loop (setImmediate), not
// during the collection that takes the objects: a loop that never yields
// would keep every dropped session's memory until it does. A reference of
// an object already collected gives nothing, right after the collection,
// so a type that can free what it holds ahead of its finalizer, the object
// itself staying for it, has that done here.
template <class T>
concept ReleasableEarly = requires(T& native) {
  { native.release_early() }
  noexcept;
};

template <class T>
class WrapRegistry {
 public:
  // Takes ownership of `native`, attached to `object`; freed when the
  // object is collected.
  static MaybeBindingError wrap(napi_env env, napi_value object, std::unique_ptr<T> native,
                                std::string_view failed_message) {
    if (live_ == nullptr) live_ = new Live();
    if constexpr (ReleasableEarly<T>) {
      // Grown before wrapping, so that the push after it cannot fail.
      std::vector<T*>& unreleased = live_->unreleased;
      if (unreleased.size() == unreleased.capacity()) {
        unreleased.reserve(std::max<std::size_t>(16, 2 * unreleased.size()));
      }
    }
    napi_ref reference = nullptr;
    if (auto error = check(napi_wrap(env, object, native.get(), finalize, nullptr, &reference), failed_message)) {
      if (live_->entries.empty()) forget_all();
      return error;
    }
    T* const added = native.release();
    live_->entries.emplace(added, Entry{reference, ReleasableEarly<T> ? live_->unreleased.size() : kReleased});
    if constexpr (ReleasableEarly<T>) {
      live_->unreleased.push_back(added);
      release_some_collected(env);
    }
    return std::nullopt;
  }

  // Whether `native` is one of ours, not yet finalized.
  static bool contains(const void* native) noexcept {
    return live_ != nullptr && live_->entries.count(static_cast<const T*>(native)) != 0;
  }

 private:
  static constexpr std::size_t kReleased = static_cast<std::size_t>(-1);
  // Objects still alive looked past per object made: more than the one
  // added, so the cycle through them takes fewer makings than there are
  // objects. Collected ones on the way do not count: each is freed once.
  static constexpr int kLiveLooksPerWrap = 3;

  struct Entry {
    napi_ref reference;
    std::size_t unreleased_at;  // where it is in Live::unreleased, or kReleased
  };
  struct Live {
    std::unordered_map<const T*, Entry> entries;
    std::vector<T*> unreleased;  // still holding what they own, looked at in turn
    std::size_t next_look = 0;
  };

  static void forget_all() noexcept {
    delete live_;
    live_ = nullptr;
  }

  static void drop_unreleased(Entry& entry) noexcept {
    std::vector<T*>& unreleased = live_->unreleased;
    const std::size_t at = entry.unreleased_at;
    entry.unreleased_at = kReleased;
    if (at != unreleased.size() - 1) {
      unreleased[at] = unreleased.back();
      live_->entries.find(unreleased[at])->second.unreleased_at = at;
    }
    unreleased.pop_back();
  }

  static void release_some_collected(napi_env env) noexcept {
    std::vector<T*>& unreleased = live_->unreleased;
    for (int alive = 0; alive < kLiveLooksPerWrap && !unreleased.empty();) {
      if (live_->next_look >= unreleased.size()) live_->next_look = 0;
      T* const native = unreleased[live_->next_look];
      Entry& entry = live_->entries.find(native)->second;
      napi_value object = nullptr;
      if (napi_get_reference_value(env, entry.reference, &object) == napi_ok && object == nullptr) {
        native->release_early();
        drop_unreleased(entry);  // the last one takes its place, looked at next
      } else {
        ++live_->next_look;
        ++alive;
      }
    }
  }

  static void finalize(napi_env env, void* native, void* /*hint*/) noexcept {
    auto* object = static_cast<T*>(native);
    if (live_ == nullptr) abort_with_diagnostic("finalizer for an unknown wrapped object");
    const auto found = live_->entries.find(object);
    if (found == live_->entries.end()) abort_with_diagnostic("finalizer for an unknown wrapped object");
    if (found->second.unreleased_at != kReleased) drop_unreleased(found->second);
    const napi_ref reference = found->second.reference;
    live_->entries.erase(found);
    if (live_->entries.empty()) forget_all();
    delete object;
    napi_delete_reference(env, reference);
  }

  static inline thread_local Live* live_ = nullptr;
};

}  // namespace textveil::binding
