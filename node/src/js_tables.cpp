/*
 * Copies three native tables into fresh JavaScript arrays. Each builder creates its array at the
 * final length and fills it by index, so JavaScript sees the order of the native table. Strings go
 * through write_text, and the first step that fails ends the builder with that error, so a partly
 * filled array is never returned. The builders share no state.
 */
#include "js_tables.hpp"

#include <array>
#include <span>
#include <string_view>
#include <utility>

#include "checked_call.hpp"
#include "convert.hpp"
#include "textveil/detector_options.hpp"
#include "textveil/entity_type.hpp"

namespace textveil::binding {

BindingResult<napi_value> builtin_types_value(napi_env env) {
  napi_value rows = nullptr;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_create_array_with_length(env, kBuiltinTypeCount, &rows)));
  for (std::uint32_t i = 0; i < kBuiltinTypeCount; ++i) {
    const BuiltinTypeRow& row = kBuiltinTypes[i];
    // The keys JavaScript sees differ from the row's members: `name` carries selecting_name, while
    // row.name travels as `kind`.
    const std::array<std::pair<const char*, std::string_view>, 5> fields = {{
        {"name", row.selecting_name},
        {"kind", row.name},
        {"entityType", row.result_type},
        {"label", row.label},
        {"pattern", row.pattern},
    }};
    std::array<napi_property_descriptor, 5> properties{};
    for (std::size_t f = 0; f < fields.size(); ++f) {
      auto text = write_text(env, fields[f].second);
      if (!text) return text;
      // The value sits in the sixth slot, with method, getter and setter null. napi_enumerable
      // alone lets Object.keys and JSON.stringify see the property but leaves it read-only and not
      // configurable.
      properties[f] = {fields[f].first, nullptr, nullptr, nullptr, nullptr, text.value(), napi_enumerable, nullptr};
    }
    napi_value object = nullptr;
    TEXTVEIL_RETURN_IF_ERROR(check(napi_create_object(env, &object)));
    // Defining, unlike setting, runs no setter that a script put on Object.prototype.
    TEXTVEIL_RETURN_IF_ERROR(check(napi_define_properties(env, object, properties.size(), properties.data())));
    TEXTVEIL_RETURN_IF_ERROR(check(napi_set_element(env, rows, i, object)));
  }
  return rows;
}

BindingResult<napi_value> error_codes_value(napi_env env) {
  const std::span<const std::string_view> codes = error_codes();
  napi_value list = nullptr;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_create_array_with_length(env, codes.size(), &list)));
  for (std::uint32_t i = 0; i < codes.size(); ++i) {
    auto text = write_text(env, codes[i]);
    if (!text) return text;
    TEXTVEIL_RETURN_IF_ERROR(check(napi_set_element(env, list, i, text.value())));
  }
  return list;
}

BindingResult<napi_value> recognizer_names_value(napi_env env) {
  const std::vector<std::string_view> names = recognizer_names();
  napi_value list = nullptr;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_create_array_with_length(env, names.size(), &list)));
  for (std::uint32_t i = 0; i < names.size(); ++i) {
    auto text = write_text(env, names[i]);
    if (!text) return text;
    TEXTVEIL_RETURN_IF_ERROR(check(napi_set_element(env, list, i, text.value())));
  }
  return list;
}

}  // namespace textveil::binding
