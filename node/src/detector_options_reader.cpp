/*
 * Turns the options object handed over from JavaScript into the engine's DetectorOptions, and
 * makes and recognises the token object that marks such a call. The token is known by a native
 * address wrapped into it, not by anything JavaScript can read from it. Options are read property
 * by property, each through a small typed reader, and the first one that fails ends the read with
 * its error, so half-filled options are never returned.
 */
#include "detector_options_reader.hpp"

#include <string>

#include "checked_call.hpp"
#include "convert.hpp"

namespace textveil::binding {

namespace {

constexpr std::string_view kOptionsUnreadable = "Failed to read the detector options";

// The token carries this address, attached with napi_wrap: what
// napi_unwrap gives back for any other object (another addon's, or none)
// is not it. No reference to the token is kept, so nothing outlives the
// environment.
constexpr char kOptionsTokenMarker = 0;

// The cast is there because napi_wrap takes a non-const pointer; the address is compared, never
// written through.
void* options_token_marker() noexcept { return const_cast<char*>(&kOptionsTokenMarker); }

// A missing property is no error here: it comes back as undefined, and the typed read that follows
// refuses it.
BindingResult<napi_value> property(napi_env env, napi_value object, const char* name) {
  napi_value value = nullptr;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_get_named_property(env, object, name, &value), kOptionsUnreadable));
  return value;
}

// An empty array gives an empty list, while an absent one fails as not an array.
BindingResult<std::vector<std::string>> text_list_property(napi_env env, napi_value object, const char* name) {
  TEXTVEIL_ASSIGN_OR_RETURN(auto value, property(env, object, name));
  return read_text_list(env, value);
}

BindingResult<CustomPatternOptions> read_pattern(napi_env env, napi_value object) {
  CustomPatternOptions pattern;
  TEXTVEIL_ASSIGN_OR_RETURN(auto name, property(env, object, "name"));
  TEXTVEIL_ASSIGN_OR_RETURN(pattern.name, read_text(env, name));
  TEXTVEIL_ASSIGN_OR_RETURN(auto regex, property(env, object, "regex"));
  TEXTVEIL_ASSIGN_OR_RETURN(pattern.regex, read_text(env, regex));
  TEXTVEIL_ASSIGN_OR_RETURN(auto validation_value, property(env, object, "validation"));
  std::uint32_t validation = 0;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_get_value_uint32(env, validation_value, &validation), kOptionsUnreadable));
  // Checked before the cast, since Node-API wraps numbers instead of refusing them: -1 arrives as
  // 4294967295 and stops here, though 1.5 arrives as 1 and passes. An enumerator added after Mod97
  // is refused until this bound moves.
  if (validation > static_cast<std::uint32_t>(CandidateValidation::Mod97)) {
    return failure(BindingError{BindingStatus::InvalidArg, std::string(kOptionsUnreadable)});
  }
  pattern.validation = static_cast<CandidateValidation>(validation);
  TEXTVEIL_ASSIGN_OR_RETURN(pattern.context, text_list_property(env, object, "context"));
  return pattern;
}

// Nothing is coerced: 1 or "true" fails instead of counting as true.
BindingResult<bool> flag_property(napi_env env, napi_value object, const char* name) {
  TEXTVEIL_ASSIGN_OR_RETURN(auto value, property(env, object, name));
  bool flag = false;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_get_value_bool(env, value, &flag), kOptionsUnreadable));
  return flag;
}

}  // namespace

BindingResult<napi_value> make_options_token(napi_env env) {
  napi_value token = nullptr;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_create_object(env, &token), kOptionsUnreadable));
  // No finalizer is passed because the marker is a static that needs no freeing.
  TEXTVEIL_RETURN_IF_ERROR(
      check(napi_wrap(env, token, options_token_marker(), nullptr, nullptr, nullptr), kOptionsUnreadable));
  return token;
}

BindingResult<bool> is_options_token(napi_env env, napi_value value) {
  napi_valuetype type = napi_undefined;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_typeof(env, value, &type), kOptionsUnreadable));
  // Primitives, null and functions answer false, not an error, so the caller can still handle them
  // as something else.
  if (type != napi_object) return false;
  void* native = nullptr;
  // An object nothing is attached to answers with an error status: not it.
  if (napi_unwrap(env, value, &native) != napi_ok) return false;
  return native == options_token_marker();
}

BindingResult<DetectorOptions> read_detector_options(napi_env env, napi_value value) {
  DetectorOptions options;
  TEXTVEIL_ASSIGN_OR_RETURN(options.recognizers, text_list_property(env, value, "recognizers"));
  TEXTVEIL_ASSIGN_OR_RETURN(options.phone_regions, text_list_property(env, value, "phoneRegions"));
  TEXTVEIL_ASSIGN_OR_RETURN(auto patterns, property(env, value, "patterns"));
  std::uint32_t count = 0;
  // This call also fails for a value that is not an array, so no separate check is needed.
  TEXTVEIL_RETURN_IF_ERROR(check(napi_get_array_length(env, patterns, &count), kOptionsUnreadable));
  for (std::uint32_t i = 0; i < count; ++i) {
    napi_value entry = nullptr;
    TEXTVEIL_RETURN_IF_ERROR(check(napi_get_element(env, patterns, i, &entry), kOptionsUnreadable));
    TEXTVEIL_ASSIGN_OR_RETURN(auto pattern, read_pattern(env, entry));
    // Patterns keep the order of the array.
    options.patterns.push_back(std::move(pattern));
  }
  TEXTVEIL_ASSIGN_OR_RETURN(options.terms.whole_words, flag_property(env, value, "wholeWords"));
  TEXTVEIL_ASSIGN_OR_RETURN(options.terms.ignore_case, flag_property(env, value, "ignoreCase"));
  return options;
}

}  // namespace textveil::binding
