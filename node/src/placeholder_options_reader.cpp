/*
 * Reads the placeholder style, and for the derived style also its key, from a JavaScript object
 * into PlaceholderOptions. Each value is checked before it is used, and every failure carries the
 * same message, whichever step it came from.
 */
#include "placeholder_options_reader.hpp"

#include <cstring>
#include <string>

#include "checked_call.hpp"

namespace textveil::binding {

namespace {

constexpr std::string_view kPlaceholdersUnreadable = "Failed to read the placeholder options";

BindingError unreadable() { return BindingError{BindingStatus::InvalidArg, std::string(kPlaceholdersUnreadable)}; }

}  // namespace

MaybeBindingError read_placeholder_options(napi_env env, napi_value value, PlaceholderOptions& out) {
  napi_value style_value = nullptr;
  if (auto e = check(napi_get_named_property(env, value, "placeholders", &style_value), kPlaceholdersUnreadable)) {
    return e;
  }
  std::uint32_t style = 0;
  if (auto e = check(napi_get_value_uint32(env, style_value, &style), kPlaceholdersUnreadable)) return e;
  // Checked before the cast, so `out.style` never holds a value beyond the last enumerator: 2
  // passes, 3 is refused, and -1 arrives as 4294967295 and is refused too.
  if (style > static_cast<std::uint32_t>(PlaceholderStyle::Derived)) return unreadable();
  out.style = static_cast<PlaceholderStyle>(style);
  // The other styles return here: `placeholderKey` is not looked at and `out.key` stays as it was.
  if (out.style != PlaceholderStyle::Derived) return std::nullopt;

  napi_value key = nullptr;
  if (auto e = check(napi_get_named_property(env, value, "placeholderKey", &key), kPlaceholdersUnreadable)) return e;
  bool is_typed_array = false;
  if (auto e = check(napi_is_typedarray(env, key, &is_typed_array), kPlaceholdersUnreadable)) return e;
  if (!is_typed_array) return unreadable();
  napi_typedarray_type type = napi_int8_array;
  std::size_t length = 0;
  void* data = nullptr;
  if (auto e =
          check(napi_get_typedarray_info(env, key, &type, &length, &data, nullptr, nullptr), kPlaceholdersUnreadable)) {
    return e;
  }
  // `length` counts elements, which equal bytes only for a Uint8Array, so the type is tested along
  // with it before the copy.
  if (type != napi_uint8_array || length != kPlaceholderKeyBytes || data == nullptr) return unreadable();
  std::memcpy(out.key.data(), data, kPlaceholderKeyBytes);
  return std::nullopt;
}

}  // namespace textveil::binding
