// Native memory told to V8 (napi_adjust_external_memory). V8 sees only a
// handle's few bytes otherwise: a small heap never needs a full collection
// of its own, so sessions and restorers of megabytes would pile up behind
// handles nobody holds.
#pragma once

#include <node_api.h>

#include <cstddef>
#include <cstdint>

namespace textveil::binding {

// What one native object has told V8 it holds: each report tells the
// change, and the release is told when it goes.
class ExternalMemory {
 public:
  explicit ExternalMemory(napi_env env) noexcept : env_(env) {}
  ExternalMemory(const ExternalMemory&) = delete;
  ExternalMemory& operator=(const ExternalMemory&) = delete;
  ~ExternalMemory() { report(0); }

  void report(std::size_t bytes) noexcept {
    if (bytes == reported_) return;
    const auto change = static_cast<std::int64_t>(bytes) - static_cast<std::int64_t>(reported_);
    std::int64_t total = 0;
    if (napi_adjust_external_memory(env_, change, &total) == napi_ok) reported_ = bytes;
  }

 private:
  napi_env env_;
  std::size_t reported_ = 0;
};

}  // namespace textveil::binding
