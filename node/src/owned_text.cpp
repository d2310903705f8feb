#include "owned_text.hpp"

#include <cstddef>
#include <memory>
#include <utility>

#if !defined(_WIN32)
#include <dlfcn.h>
#endif

#include "convert.hpp"
#include "release.hpp"
#include "utf16.hpp"

namespace textveil::binding {

namespace {

// Below this a copy costs less than the external string's bookkeeping.
constexpr std::size_t kExternalFrom = std::size_t{1} << 20;

using CreateExternalLatin1 = napi_status (*)(napi_env, char*, std::size_t, napi_finalize, void*, napi_value*, bool*);

#if !defined(_WIN32)
// V8 may free an external string after the environment that made it is
// gone, a worker's among them, when Node has already unloaded an addon
// loaded there: the addon stays loaded for the process, so its finalizer
// is still there to be called.
bool stays_loaded() noexcept {
  Dl_info self{};
  if (dladdr(reinterpret_cast<const void*>(&stays_loaded), &self) == 0 || self.dli_fname == nullptr) return false;
  return dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
}
#endif

CreateExternalLatin1 external_latin1() noexcept {
#if defined(_WIN32)
  return nullptr;  // the host's exports would be found through its module handle; not done there
#else
  static const CreateExternalLatin1 found = [] {
    auto* create =
        reinterpret_cast<CreateExternalLatin1>(dlsym(RTLD_DEFAULT, "node_api_create_external_string_latin1"));
    return create != nullptr && stays_loaded() ? create : nullptr;
  }();
  return found;
#endif
}

// Called by V8, maybe after the environment has gone: it touches nothing
// of it.
void free_text(napi_env /*env*/, void* /*data*/, void* hint) { delete static_cast<std::string*>(hint); }

}  // namespace

bool makes_external_strings() noexcept { return external_latin1() != nullptr; }

BindingResult<napi_value> write_owned_text(napi_env env, std::string&& text, const Anonymizer* keeper) {
  const CreateExternalLatin1 create = external_latin1();
  if (create != nullptr && text.size() >= kExternalFrom && text.size() <= kMaxStringBytes && is_ascii(text)) {
    auto held = std::make_unique<std::string>(std::move(text));
    napi_value value = nullptr;
    bool copied = false;
    // Taken, the buffer is the finalizer's, which runs at once if V8 copied.
    // V8 counts an external string's characters itself.
    if (create(env, held->data(), held->size(), free_text, held.get(), &value, &copied) == napi_ok) {
      held.release();
      return value;
    }
    text = std::move(*held);
  }
  auto value = write_text(env, text);
  if (keeper != nullptr) {
    keeper->recycle(std::move(text));
  } else {
    release(text);
  }
  return value;
}

}  // namespace textveil::binding
