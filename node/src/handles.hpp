// Engine objects the package's own JavaScript classes hold: a session or a
// restorer wrapped in an empty object. Node-API version 1 cannot tag an
// object, so the handles this module made are remembered per thread (per
// environment) and anything else is refused, whoever passes it.
#pragma once

#include <node_api.h>

#include <memory>

#include "errors.hpp"
#include "textveil/restorer.hpp"
#include "textveil/session.hpp"
#include "textveil/session_mask_stream.hpp"

namespace textveil::binding {

struct Handle {
  enum class Kind { Session, Restorer, MaskStream };
  explicit Handle(Kind k) : kind(k) {}
  virtual ~Handle() = default;
  const Kind kind;
};

struct SessionHandle final : Handle {
  static constexpr Kind kKind = Kind::Session;
  explicit SessionHandle(AnonymizerSession s) : Handle(kKind), session(std::move(s)) {}
  AnonymizerSession session;
};

struct RestorerHandle final : Handle {
  static constexpr Kind kKind = Kind::Restorer;
  explicit RestorerHandle(Restorer r) : Handle(kKind), restorer(std::move(r)) {}
  Restorer restorer;
};

struct MaskStreamHandle final : Handle {
  static constexpr Kind kKind = Kind::MaskStream;
  explicit MaskStreamHandle(SessionMaskStream s) : Handle(kKind), stream(std::move(s)) {}
  SessionMaskStream stream;
};

// An object owning `handle`, freed when it is collected.
BindingResult<napi_value> make_handle(napi_env env, std::unique_ptr<Handle> handle);

// The handle of kind T behind `value`, or InvalidArg.
BindingResult<Handle*> read_handle(napi_env env, napi_value value, Handle::Kind kind);

template <class T>
BindingResult<T*> read_handle(napi_env env, napi_value value) {
  auto handle = read_handle(env, value, T::kKind);
  if (!handle) return failure(std::move(handle).error());
  return static_cast<T*>(handle.value());
}

}  // namespace textveil::binding
