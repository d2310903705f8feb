/*
 * Cuts one joined UTF-8 text back into its strings by their UTF-16 lengths. Lengths and bytes
 * count differently outside ASCII, so the cutter walks the text and counts units, with a shortcut
 * for ASCII. The lengths come from JavaScript and are checked against the text as it is cut: the
 * line breaks must fall where they say and the text must end with the last string.
 */
#include "joined_strings.hpp"

#include "checked_call.hpp"
#include "convert.hpp"
#include "utf16.hpp"

namespace textveil::binding {

namespace {

constexpr std::string_view kLengthsExpected = "The strings' lengths must come as a Uint32Array";
constexpr std::string_view kLengthsMismatch = "The strings' lengths do not cut their joined text";

// The bytes of the UTF-8 sequence led by `lead` (V8 writes only
// well-formed UTF-8); a four-byte one is two UTF-16 units, a surrogate
// pair, any other one.
std::size_t utf8_sequence_bytes(unsigned char lead) noexcept {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

}  // namespace

std::optional<std::vector<std::string_view>> split_joined(std::string_view joined,
                                                          std::span<const std::uint32_t> utf16_lengths) {
  std::vector<std::string_view> out;
  out.reserve(utf16_lengths.size());
  // ASCII, the usual case, is one unit per byte: asked of the whole text
  // once, and of each string only when the whole is not.
  const bool all_ascii = is_ascii(joined);
  std::size_t at = 0;
  for (std::size_t i = 0; i < utf16_lengths.size(); ++i) {
    if (i != 0) {
      if (at >= joined.size() || joined[at] != '\n') return std::nullopt;
      ++at;
    }
    const std::size_t begin = at;
    // If as many bytes as the string has units are ASCII, they are the string. For "né\nb" with
    // lengths 2 and 1, the first two bytes are not, so the loop below steps over 1 and 2 bytes;
    // "b" then takes this way. `at` never passes the end here, so the subtraction cannot wrap.
    if (utf16_lengths[i] <= joined.size() - at && (all_ascii || is_ascii(joined.substr(at, utf16_lengths[i])))) {
      at += utf16_lengths[i];
      out.push_back(joined.substr(begin, at - begin));
      continue;
    }
    // 64 bits wide, as a length near the 32-bit limit plus a pair's two units would wrap.
    std::uint64_t units = 0;
    while (units < utf16_lengths[i]) {
      if (at >= joined.size()) return std::nullopt;
      const std::size_t bytes = utf8_sequence_bytes(static_cast<unsigned char>(joined[at]));
      units += bytes == 4 ? 2 : 1;
      at += bytes;
    }
    // A length that ends inside a surrogate pair overshoots: 1 unit asked of a four-byte character
    // counts 2 and is refused.
    if (units != utf16_lengths[i] || at > joined.size()) return std::nullopt;
    out.push_back(joined.substr(begin, at - begin));
  }
  // Text left over means the lengths were too short. With no lengths at all, only an empty text
  // passes.
  if (at != joined.size()) return std::nullopt;
  return out;
}

BindingResult<std::span<const std::uint32_t>> read_uint32_array(napi_env env, napi_value value,
                                                                std::string_view message) {
  bool is_typed_array = false;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_is_typedarray(env, value, &is_typed_array)));
  if (!is_typed_array) return failure(BindingError{BindingStatus::InvalidArg, std::string(message)});
  napi_typedarray_type type = napi_int8_array;
  std::size_t count = 0;
  void* data = nullptr;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_get_typedarray_info(env, value, &type, &count, &data, nullptr, nullptr)));
  if (type != napi_uint32_array) return failure(BindingError{BindingStatus::InvalidArg, std::string(message)});
  // Nothing is copied, so the span is good only while the array's memory stays in place.
  return std::span<const std::uint32_t>(static_cast<const std::uint32_t*>(data), count);
}

BindingResult<std::vector<std::string_view>> read_joined_strings(napi_env env, napi_value text, napi_value lengths,
                                                                 std::string& bytes) {
  TEXTVEIL_ASSIGN_OR_RETURN(auto utf16_lengths, read_uint32_array(env, lengths, kLengthsExpected));
  // The views cut below point into `bytes`, so the caller must keep it, unchanged, as long as it
  // uses them.
  TEXTVEIL_ASSIGN_OR_RETURN(bytes, read_text(env, text));
  auto strings = split_joined(bytes, utf16_lengths);
  if (!strings) return failure(BindingError{BindingStatus::InvalidArg, std::string(kLengthsMismatch)});
  return std::move(*strings);
}

}  // namespace textveil::binding
