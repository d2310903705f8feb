// How every native callback ends: its step's value, or the one exception
// the step's failure raises as the callback's last act. Memory running out
// inside the step is a coded error; nothing unwinds into Node.js. What the
// thread keeps between calls is told to V8 as the step leaves it.
#pragma once

#include <node_api.h>

#include <string>
#include <utility>

#include "errors.hpp"
#include "thread_memory.hpp"

namespace textveil::binding {

inline napi_value finish(napi_env env, BindingResult<napi_value>&& outcome) noexcept {
  if (outcome) return outcome.value();
  throw_binding_error(env, std::move(outcome).error());
  return nullptr;
}

template <class Step>
napi_value run_step(napi_env env, napi_callback_info info, Step step) noexcept {
  BindingResult<napi_value> outcome = failure(BindingError{BindingStatus::GenericFailure, std::string()});
  if (runs_out_of_memory([&] { outcome = step(env, info); })) {
    outcome = failure(BindingError{BindingStatus::GenericFailure, std::string(kOutOfMemory)});
  }
  report_thread_memory(env);
  return finish(env, std::move(outcome));
}

// A step as the napi_callback it runs in.
template <BindingResult<napi_value> (*Step)(napi_env, napi_callback_info)>
napi_value step_callback(napi_env env, napi_callback_info info) noexcept {
  return run_step(env, info, Step);
}

}  // namespace textveil::binding
