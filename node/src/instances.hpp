// The instances of the class Anonymizer in this environment: the engine
// each JavaScript object owns, how a receiver is checked to be one, and
// reading a call's receiver and arguments.
#pragma once

#include <node_api.h>

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "errors.hpp"
#include "external_memory.hpp"
#include "textveil/anonymizer.hpp"

namespace textveil::binding {

// Shared, so that a call still running on the thread pool keeps the engine
// whatever happens to the JavaScript object meanwhile. Its compiled
// patterns come to a few kilobytes and are not told to V8; what is
// (external_memory.hpp) is the caches the pools of its lazily built
// patterns keep, after each call, and the large texts it keeps for later
// calls (Anonymizer::kept_bytes), as its sync calls leave them; nothing
// once the object is collected.
struct WrappedAnonymizer {
  WrappedAnonymizer(Anonymizer anonymizer, napi_env env)
      : engine(std::make_shared<const Anonymizer>(std::move(anonymizer))), pooled_caches(env), kept(env) {}
  const std::shared_ptr<const Anonymizer> engine;

  void report_pooled_caches() const noexcept { pooled_caches.report(engine->pooled_cache_bytes()); }
  void report_kept() const noexcept { kept.report(engine->kept_bytes()); }

 private:
  mutable ExternalMemory pooled_caches;
  mutable ExternalMemory kept;
};

// Takes ownership of `instance`, attached to `receiver` with napi_wrap.
MaybeBindingError wrap_instance(napi_env env, napi_value receiver, std::unique_ptr<WrappedAnonymizer> instance);

// The instance attached to `receiver` by this class, or InvalidArg.
BindingResult<const WrappedAnonymizer*> unwrap_instance(napi_env env, napi_value receiver);

struct CallFrame {
  napi_value receiver = nullptr;
  std::array<napi_value, 5> arguments{};
};

// Arguments the caller left out come back as undefined; at most as many as
// CallFrame holds are read.
BindingResult<CallFrame> read_call(napi_env env, napi_callback_info info, std::size_t count);

// A method called on an instance with a text first: the sync and async
// methods read their calls alike, so they fail alike.
struct TextCall {
  CallFrame frame;
  const WrappedAnonymizer* instance = nullptr;
  std::string text;
};

BindingResult<TextCall> read_text_call(napi_env env, napi_callback_info info, std::size_t count);

}  // namespace textveil::binding
