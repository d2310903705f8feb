// Engine objects the package's own JavaScript classes hold: a session or a
// restorer wrapped in an empty object. Node-API version 1 cannot tag an
// object, so the handles this module made are remembered per thread (per
// environment) and anything else is refused, whoever passes it.
#pragma once

#include <node_api.h>

#include <cstddef>
#include <memory>

#include "errors.hpp"
#include "external_memory.hpp"
#include "textveil/restorer.hpp"
#include "textveil/session.hpp"
#include "textveil/session_mask_stream.hpp"

namespace textveil::binding {

// Each handle tells V8 what its native objects hold (external_memory.hpp):
// once made, and after every call that can change it; the release is told
// as the handle goes. Memory that several handles keep alive (a session's
// state, which its restorers hold too) has one account they share, so it
// is counted once and released with the last of them. A kind of handle
// says what it holds alone, what it holds with the others of its account,
// and how to free it once its object is collected.
struct Handle {
  enum class Kind { Session, Restorer, MaskStream };
  Handle(Kind k, napi_env env, std::shared_ptr<ExternalMemory> shared)
      : kind(k), own_(env), shared_(std::move(shared)) {}
  virtual ~Handle() = default;
  const Kind kind;

  void report_memory() noexcept {
    own_.report(own_bytes());
    if (shared_) shared_->report(shared_bytes());
  }
  const std::shared_ptr<ExternalMemory>& shared_memory() const noexcept { return shared_; }

  // Frees what the handle holds, its object collected already; the handle
  // stays, empty, for its finalizer (wrap_registry.hpp). Shared memory
  // another handle still keeps stays counted.
  void release_early() noexcept {
    release();
    own_.report(0);
    shared_.reset();
  }

 private:
  // Estimates, cheap enough for every call.
  virtual std::size_t own_bytes() const noexcept = 0;
  virtual std::size_t shared_bytes() const noexcept { return 0; }
  virtual void release() noexcept = 0;

  ExternalMemory own_;
  std::shared_ptr<ExternalMemory> shared_;
};

// All of a session's memory is its state, shared with its restorers.
struct SessionHandle final : Handle {
  static constexpr Kind kKind = Kind::Session;
  SessionHandle(AnonymizerSession s, napi_env env)
      : Handle(kKind, env, std::make_shared<ExternalMemory>(env)), session(std::move(s)) {}
  AnonymizerSession session;

 private:
  std::size_t own_bytes() const noexcept override { return 0; }
  std::size_t shared_bytes() const noexcept override { return session.memory_bytes(); }
  void release() noexcept override { [[maybe_unused]] const AnonymizerSession gone = std::move(session); }
};

// `session_memory`: the account of the session whose keys it restores
// with; none when it compiled a mapping of its own.
struct RestorerHandle final : Handle {
  static constexpr Kind kKind = Kind::Restorer;
  RestorerHandle(Restorer r, napi_env env, std::shared_ptr<ExternalMemory> session_memory = nullptr)
      : Handle(kKind, env, std::move(session_memory)), restorer(std::move(r)) {}
  Restorer restorer;

 private:
  std::size_t own_bytes() const noexcept override {
    return restorer.memory_bytes() + (shared_memory() ? 0 : restorer.keys_memory_bytes());
  }
  std::size_t shared_bytes() const noexcept override { return restorer.keys_memory_bytes(); }
  void release() noexcept override { [[maybe_unused]] const Restorer gone = std::move(restorer); }
};

// The text a stream holds is its own; the session it masks through is the
// session's account.
struct MaskStreamHandle final : Handle {
  static constexpr Kind kKind = Kind::MaskStream;
  MaskStreamHandle(SessionMaskStream s, napi_env env, std::shared_ptr<ExternalMemory> session_memory)
      : Handle(kKind, env, std::move(session_memory)), stream(std::move(s)) {}
  SessionMaskStream stream;

 private:
  std::size_t own_bytes() const noexcept override { return stream.memory_bytes(); }
  std::size_t shared_bytes() const noexcept override { return stream.session_memory_bytes(); }
  void release() noexcept override { [[maybe_unused]] const SessionMaskStream gone = std::move(stream); }
};

// An object owning `handle`, freed when it is collected; what the handle
// holds is told to V8.
BindingResult<napi_value> make_handle(napi_env env, std::unique_ptr<Handle> handle);

// The handle of kind T behind `value`, or InvalidArg.
BindingResult<Handle*> read_handle(napi_env env, napi_value value, Handle::Kind kind);

template <class T>
BindingResult<T*> read_handle(napi_env env, napi_value value) {
  TEXTVEIL_ASSIGN_OR_RETURN(auto handle, read_handle(env, value, T::kKind));
  return static_cast<T*>(handle);
}

}  // namespace textveil::binding
