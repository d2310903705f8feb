#include "joined_mapping.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "checked_call.hpp"
#include "convert.hpp"
#include "joined_strings.hpp"
#include "release.hpp"

namespace textveil::binding {

namespace {

constexpr std::string_view kReaderUnreadable = "Failed to read the mapping reader's result";
constexpr std::string_view kLengthsMismatch = "The mapping's lengths do not cut its joined strings";
constexpr std::string_view kNothingRefused = "The mapping reader refused an entry that reads as a string";

// The reader's value length for an entry it left out.
constexpr std::uint32_t kSkipped = 0xFFFFFFFF;

BindingResult<std::string> read_value_text(napi_env env, napi_value value, MappingValues values) {
  return values == MappingValues::KeepingLoneSurrogates ? read_text_keeping_lone_surrogates(env, value)
                                                        : read_text(env, value);
}

// The error reading the refused entry alone gives: its name's NUL byte,
// else its value's type.
BindingError refused_entry_error(napi_env env, napi_value name, napi_value value, MappingValues values) {
  auto text = read_text(env, name);
  if (!text) return std::move(text).error();
  if (auto error = check_no_nul(text.value())) return std::move(*error);
  auto read = read_value_text(env, value, values);
  if (!read) return std::move(read).error();
  return BindingError{BindingStatus::GenericFailure, std::string(kNothingRefused)};
}

BindingResult<std::span<const std::uint32_t>> read_lengths(napi_env env, napi_value lengths) {
  napi_typedarray_type type = napi_int8_array;
  std::size_t count = 0;
  void* data = nullptr;
  TEXTVEIL_RETURN_IF_ERROR(
      check(napi_get_typedarray_info(env, lengths, &type, &count, &data, nullptr, nullptr), kReaderUnreadable));
  if (type != napi_uint32_array || count % 2 != 0) {
    return failure(BindingError{BindingStatus::InvalidArg, std::string(kReaderUnreadable)});
  }
  return std::span<const std::uint32_t>(static_cast<const std::uint32_t*>(data), count);
}

// The entries of (placeholders, values, lengths). Each joined string is
// copied once and freed once split, before the next one is read.
BindingResult<Mapping> split_mapping(napi_env env, napi_value placeholders, napi_value values, napi_value lengths,
                                     MappingValues mode) {
  TEXTVEIL_ASSIGN_OR_RETURN(auto all, read_lengths(env, lengths));
  const std::size_t count = all.size() / 2;
  const auto name_lengths = all.first(count);
  std::vector<std::uint32_t> value_lengths(all.begin() + count, all.end());
  for (std::uint32_t& length : value_lengths) {
    if (length == kSkipped) length = 0;
  }
  const auto kept = [&](std::size_t i) { return all[count + i] != kSkipped; };

  Mapping mapping;
  {
    TEXTVEIL_ASSIGN_OR_RETURN(auto bytes, read_text(env, placeholders));
    auto names = split_joined(bytes, name_lengths);
    if (!names) return failure(BindingError{BindingStatus::InvalidArg, std::string(kLengthsMismatch)});
    mapping.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      if (kept(i)) mapping.push_back(MappingEntry{std::string((*names)[i]), {}});
    }
  }
  TEXTVEIL_ASSIGN_OR_RETURN(auto bytes, read_value_text(env, values, mode));
  auto texts = split_joined(bytes, value_lengths);
  release(value_lengths);
  if (!texts) return failure(BindingError{BindingStatus::InvalidArg, std::string(kLengthsMismatch)});
  for (std::size_t i = 0, entry = 0; i < count; ++i) {
    if (kept(i)) mapping[entry++].value = (*texts)[i];
  }
  return mapping;
}

}  // namespace

BindingResult<Mapping> read_mapping(napi_env env, napi_value reader, napi_value mapping, MappingValues values) {
  napi_value undefined = nullptr;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_get_undefined(env, &undefined)));
  // What the caller's code throws is pending when this fails, and goes on as it is.
  napi_value read = nullptr;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_call_function(env, undefined, reader, 1, &mapping, &read)));
  std::uint32_t length = 0;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_get_array_length(env, read, &length), kReaderUnreadable));
  std::array<napi_value, 3> parts{};
  for (std::uint32_t i = 0; i < length && i < parts.size(); ++i) {
    TEXTVEIL_RETURN_IF_ERROR(check(napi_get_element(env, read, i, &parts[i]), kReaderUnreadable));
  }
  if (length == 2) return failure(refused_entry_error(env, parts[0], parts[1], values));
  if (length != 3) return failure(BindingError{BindingStatus::InvalidArg, std::string(kReaderUnreadable)});
  return split_mapping(env, parts[0], parts[1], parts[2], values);
}

}  // namespace textveil::binding
