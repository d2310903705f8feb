// What a thread keeps between calls (textveil/retained_memory.hpp: the
// engine's working buffers, the binding's, the random bytes drawn ahead),
// told to V8 as it changes. A JavaScript thread tells its own
// environment after each call; a pool thread's change travels with the
// async call that made it and is told by the environment that made that
// call, since a pool thread has none of its own.
#pragma once

#include <node_api.h>

#include <cstddef>

namespace textveil::binding {

// The change in what this thread keeps since it was last taken here.
std::ptrdiff_t take_thread_memory_change() noexcept;

// Tells V8 a change in what a thread keeps.
void report_memory_change(napi_env env, std::ptrdiff_t change) noexcept;

// Both, for a call on a JavaScript thread.
inline void report_thread_memory(napi_env env) noexcept { report_memory_change(env, take_thread_memory_change()); }

}  // namespace textveil::binding
