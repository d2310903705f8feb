#include "convert.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "checked_call.hpp"
#include "release.hpp"
#include "utf16.hpp"

namespace textveil::binding {

namespace {

constexpr std::string_view kNotAnArray = "Given napi value is not an array";
constexpr std::string_view kOptionalUnreadable = "Failed to convert Node-API value into a native optional value";
constexpr std::string_view kStringNotRead = "Failed to copy Node-API value into a native string";
constexpr std::string_view kStringNotWritten = "Failed to convert native string into a JavaScript string";
constexpr std::string_view kUint32NotWritten =
    "Failed to convert native unsigned 32-bit integer into a JavaScript number";

enum class StringReadStep { Measure, Copy };

// A short string (a placeholder, a value) is read in one call through a
// buffer on the stack; a longer one is measured, then copied into `out`,
// grown to that size. `out`'s capacity is reused either way. word_failure
// turns a failed call into the error the caller reports.
template <class WordFailure>
MaybeBindingError copy_string_into(napi_env env, napi_value value, std::string& out, WordFailure&& word_failure) {
  std::array<char, 256> small;
  std::size_t length = 0;
  if (auto error = check(napi_get_value_string_utf8(env, value, small.data(), small.size(), &length))) {
    return word_failure(std::move(*error), StringReadStep::Measure);
  }
  // Only whole characters are written: with four bytes to spare, none was left out.
  if (length + 4 < small.size() - 1) {
    out.assign(small.data(), length);
    return std::nullopt;
  }
  if (auto error = check(napi_get_value_string_utf8(env, value, nullptr, 0, &length))) {
    return word_failure(std::move(*error), StringReadStep::Measure);
  }
  out.assign(length, '\0');
  std::size_t written = 0;
  if (auto error = check(napi_get_value_string_utf8(env, value, out.data(), length + 1, &written))) {
    return word_failure(std::move(*error), StringReadStep::Copy);
  }
  out.resize(written);
  return std::nullopt;
}

template <class WordFailure>
BindingResult<std::string> copy_string(napi_env env, napi_value value, WordFailure&& word_failure) {
  std::string text;
  if (auto error = copy_string_into(env, value, text, word_failure)) return failure(std::move(*error));
  return text;
}

// JavaScript code has thrown during a call: keep the value for the caller
// and word the error after it, as far as it can be turned into a string.
BindingError take_thrown_value(napi_env env) {
  napi_value thrown = take_pending_exception(env);
  BindingError error{BindingStatus::GenericFailure, {}};
  // Only an object can be an Error to pass on, and Node-API before version
  // 10 refuses references to primitives: those travel as the message alone.
  napi_valuetype type = napi_undefined;
  if (auto failed = check(napi_typeof(env, thrown, &type))) return std::move(*failed);
  if (type == napi_object || type == napi_function) {
    if (auto failed =
            check(napi_create_reference(env, thrown, 1, &error.exception_ref), "Create Error reference failed")) {
      return std::move(*failed);
    }
  }
  napi_value as_string = nullptr;
  if (napi_coerce_to_string(env, thrown, &as_string) != napi_ok) {
    if (is_exception_pending(env)) take_pending_exception(env);
    return error;
  }
  auto text = copy_string(env, as_string, [](BindingError e, StringReadStep) { return e; });
  if (text) error.message = std::move(text).value();
  return error;
}

std::string_view type_name_of(napi_valuetype type) {
  switch (type) {
    case napi_undefined: return "Undefined";
    case napi_null: return "Null";
    case napi_boolean: return "Boolean";
    case napi_number: return "Number";
    case napi_string: return "String";
    case napi_symbol: return "Symbol";
    case napi_object: return "Object";
    case napi_function: return "Function";
    case napi_external: return "External";
    default: return "Unknown";
  }
}

BindingResult<std::string> describe_boolean(napi_env env, napi_value value) {
  bool flag = false;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_get_value_bool(env, value, &flag)));
  return std::string(flag ? "Boolean true " : "Boolean false ");
}

// A name that is not a string reads as anonymous: describing it instead
// could recurse without end (a name getter that returns the function).
BindingResult<std::string> describe_function(napi_env env, napi_value function) {
  napi_value name_value = nullptr;
  if (auto error = check(napi_get_named_property(env, function, "name", &name_value),
                         "Failed to get property with field `name`")) {
    if (is_exception_pending(env)) return failure(take_thrown_value(env));
    return failure(std::move(*error));
  }
  auto name = copy_string(env, name_value, [](BindingError e, StringReadStep) { return e; });
  std::string shown;
  if (name) {
    shown = std::move(name).value();
  } else if (name.error().status != BindingStatus::StringExpected) {
    return failure(std::move(name).error());
  }
  if (shown.empty()) shown = "anonymous";
  return "function " + shown + "(..) ";
}

// Says what kind of value failed without saying what it holds: error
// messages reach logs, and a number or an object may be the very data this
// module masks. No caller code (toJSON, getters) runs for objects either.
BindingResult<std::string> describe_value(napi_env env, napi_value value) {
  napi_valuetype type = napi_undefined;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_typeof(env, value, &type)));
  switch (type) {
    case napi_boolean: return describe_boolean(env, value);
    case napi_function: return describe_function(env, value);
    default: return std::string(type_name_of(type));
  }
}

BindingError word_string_read_failure(napi_env env, napi_value value, BindingError failed, StringReadStep step) {
  auto description = describe_value(env, value);
  if (!description) return std::move(description).error();
  const std::string_view opening =
      step == StringReadStep::Measure ? "Failed to convert JavaScript value `" : "Failed to copy Node-API value `";
  failed.message = std::string(opening) + description.value() + "` into a native string";
  return failed;
}

// All names are read before any value; each value that is not undefined
// goes to read_value before the next name is looked up. The names include
// inherited enumerable ones (there is no own-only listing in Node-API
// version 1); only own properties count, or anything set on
// Object.prototype would become a term group. lib/mapping-reader.js lists
// a mapping's names the same way.
template <class ReadValue>
MaybeBindingError read_properties(napi_env env, napi_value object, ReadValue&& read_value) {
  napi_value name_array = nullptr;
  if (auto error =
          check(napi_get_property_names(env, object, &name_array), "Failed to get property names of given object")) {
    return error;
  }
  auto names = read_text_list(env, name_array);
  if (!names) return std::move(names).error();
  for (std::uint32_t i = 0; i < names.value().size(); ++i) {
    const std::string& name = names.value()[i];
    // The value is read with the name as JavaScript holds it: a name with a
    // lone surrogate has no UTF-8 form, and looking it up by its text would
    // find nothing and silently drop the caller's terms.
    napi_value key = nullptr;
    if (auto error = check(napi_get_element(env, name_array, i, &key),
                           [&] { return "Failed to get element with index `" + std::to_string(i) + "`"; })) {
      return error;
    }
    bool own = false;
    if (auto error = check(napi_has_own_property(env, object, key, &own),
                           "Failed to check whether a property is the object's own")) {
      return error;
    }
    if (!own) continue;
    if (auto error = check_no_nul(name)) return error;
    napi_value value = nullptr;
    if (auto error = check(napi_get_property(env, object, key, &value),
                           [&] { return "Failed to get property with field `" + name + "`"; })) {
      return error;
    }
    napi_valuetype type = napi_undefined;
    if (auto error = check(napi_typeof(env, value, &type))) return error;
    if (type == napi_undefined) continue;
    if (auto error = read_value(name, value)) return error;
  }
  return std::nullopt;
}

}  // namespace

MaybeBindingError check_no_nul(std::string_view name) {
  const std::size_t position = name.find('\0');
  if (position == std::string_view::npos) return std::nullopt;
  return BindingError{BindingStatus::GenericFailure,
                      "nul byte found in provided data at position: " + std::to_string(position)};
}

BindingResult<std::string> read_text(napi_env env, napi_value value) {
  return copy_string(env, value, [&](BindingError failed, StringReadStep step) {
    return word_string_read_failure(env, value, std::move(failed), step);
  });
}

MaybeBindingError read_text_into(napi_env env, napi_value value, std::string& out) {
  return copy_string_into(env, value, out, [&](BindingError failed, StringReadStep step) {
    return word_string_read_failure(env, value, std::move(failed), step);
  });
}

BindingResult<std::vector<std::string>> read_text_list(napi_env env, napi_value value) {
  bool is_array = false;
  if (auto error = check(napi_is_array(env, value, &is_array), "Failed to check given napi value is array")) {
    return failure(std::move(*error));
  }
  if (!is_array) return failure(BindingError{BindingStatus::InvalidArg, std::string(kNotAnArray)});
  std::uint32_t length = 0;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_get_array_length(env, value, &length), "Failed to get Array length"));
  // No reserve: the length is the caller's, and a sparse array may claim
  // billions of elements before its first hole ends the read.
  std::vector<std::string> texts;
  for (std::uint32_t i = 0; i < length; ++i) {
    napi_value element = nullptr;
    if (auto error = check(napi_get_element(env, value, i, &element),
                           [i] { return "Failed to get element with index `" + std::to_string(i) + "`"; })) {
      return failure(std::move(*error));
    }
    TEXTVEIL_ASSIGN_OR_RETURN(auto text, read_text(env, element));
    texts.push_back(std::move(text));
  }
  return texts;
}

BindingResult<std::optional<CustomEntities>> read_custom_entities(napi_env env, napi_value value) {
  napi_valuetype type = napi_undefined;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_typeof(env, value, &type), kOptionalUnreadable));
  if (type == napi_undefined || type == napi_null) return std::optional<CustomEntities>();

  // Every list is kept, even when two names parse to one type: dropping one
  // would leave terms the caller asked to mask in the clear.
  CustomEntities entities;
  auto error = read_properties(env, value, [&](const std::string& name, napi_value terms) {
    auto list = read_text_list(env, terms);
    if (!list) return MaybeBindingError(std::move(list).error());
    entities.push_back(CustomTermList{parse_entity_type(name), std::move(list).value()});
    return MaybeBindingError();
  });
  if (error) return failure(std::move(*error));
  return std::optional<CustomEntities>(std::move(entities));
}

BindingResult<std::string> read_text_keeping_lone_surrogates(napi_env env, napi_value value) {
  TEXTVEIL_ASSIGN_OR_RETURN(auto text, read_text(env, value));
  // Without U+FFFD in its UTF-8 the string held no lone surrogate.
  if (text.find("\xEF\xBF\xBD") == std::string::npos) return text;
  release(text);  // before the code units, twice its size for ASCII
  std::size_t length = 0;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_get_value_string_utf16(env, value, nullptr, 0, &length), kStringNotRead));
  std::u16string units(length, u'\0');
  std::size_t written = 0;
  TEXTVEIL_RETURN_IF_ERROR(
      check(napi_get_value_string_utf16(env, value, units.data(), length + 1, &written), kStringNotRead));
  units.resize(written);
  return utf16_to_wtf8(units);
}

BindingResult<napi_value> write_text(napi_env env, std::string_view text) {
  if (text.size() > kMaxStringBytes) return failure(engine_error_to_binding(output_too_large(kMaxStringBytes)));
  napi_value value = nullptr;
  napi_status status = napi_ok;
  // ASCII is Latin-1 as it stands. Other text is decoded here, up to a
  // size where the code units' buffer (up to twice the text, alive while V8
  // copies it) would weigh on the peak memory of a call more than the time
  // saved; V8 decodes a larger one straight into its string.
  constexpr std::size_t kDecodedHereUpTo = std::size_t{4} << 20;
  std::u16string units;
  if (is_ascii(text)) {
    status = napi_create_string_latin1(env, text.data(), text.size(), &value);
  } else if (text.size() <= kDecodedHereUpTo && utf8_to_utf16(text, units)) {
    status = napi_create_string_utf16(env, units.data(), units.size(), &value);
  } else {
    status = napi_create_string_utf8(env, text.data(), text.size(), &value);
  }
  TEXTVEIL_RETURN_IF_ERROR(check(status, kStringNotWritten));
  return value;
}

}  // namespace textveil::binding
