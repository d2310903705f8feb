/*
 * Flattens a masking result into joined strings and one list of 32-bit numbers, then turns those
 * into JavaScript values. pack_into does the flattening for both pack_result, which consumes its
 * input, and pack_result_into, which recycles buffers between calls. pack_document adds the bounds
 * of a document's strings behind the same layout. write_packed and hand_packed do the N-API work,
 * one defining an object and the other calling a function with the four parts.
 */
#include "result_builder.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "release.hpp"
#include "checked_call.hpp"
#include "convert.hpp"
#include "owned_text.hpp"
#include "utf16.hpp"

namespace textveil::binding {

// Records where the piece starts and ends in UTF-16 units, not bytes, since JavaScript slices by
// units. Appending "EMAIL" and then "é" to an empty string records 0, 5 and 5, 6, though `joined`
// then holds 7 bytes.
void PackedStrings::append(std::string_view piece, std::vector<std::uint32_t>& meta) {
  meta.push_back(units);
  joined += piece;
  units += utf16_length(piece);
  meta.push_back(units);
}

namespace {

// Appends to `p`, which must be empty for the layout to hold: three counts, two bounds per type,
// four bounds per placeholder, four numbers per entity. One type, two placeholders and three
// entities take 3 + 2 + 4 * (2 + 3) = 25 numbers.
void pack_into(CompactAnonymizationResult& result, PackedResult& p) {
  const std::vector<EntityType>& types = result.detected.types;
  const std::vector<EntitySpan>& entities = result.detected.entities;
  // The loops below index `values` by placeholder and `mapping_index` by entity, so unequal sizes
  // would read out of range.
  if (result.mapping_index.size() != entities.size() || result.values.size() != result.placeholders.size()) {
    abort_with_diagnostic("a result without the mapping index of every entity or a value of every placeholder");
  }
  // Adds up the exact bytes first, so that `joined` does not regrow, and copy itself, while pieces
  // are appended.
  std::size_t value_bytes = result.values.joined().size();
  for (const EntityType& type : types) value_bytes += result_type(type).size();
  p.values.joined.reserve(value_bytes);
  p.keys.joined.reserve(result.placeholders.joined().size());
  p.meta.reserve(3 + 2 * types.size() + 4 * (result.placeholders.size() + entities.size()));
  p.meta.push_back(static_cast<std::uint32_t>(result.placeholders.size()));
  p.meta.push_back(static_cast<std::uint32_t>(entities.size()));
  p.meta.push_back(static_cast<std::uint32_t>(types.size()));
  for (const EntityType& type : types) p.values.append(result_type(type), p.meta);
  for (std::size_t i = 0; i < result.placeholders.size(); ++i) {
    // Key bounds come before value bounds in `meta`; a reader depends on this order, although the
    // two pairs refer to different strings.
    p.keys.append(result.placeholders[i], p.meta);
    p.values.append(result.values[i], p.meta);
  }
  for (std::size_t i = 0; i < entities.size(); ++i) {
    const EntitySpan& e = entities[i];
    p.meta.push_back(e.type);
    p.meta.push_back(result.mapping_index[i]);
    p.meta.push_back(static_cast<std::uint32_t>(e.start));  // offsets reach JavaScript as their low 32 bits
    p.meta.push_back(static_cast<std::uint32_t>(e.end));
  }
}

BindingResult<napi_value> uint32_array(napi_env env, const std::vector<std::uint32_t>& values) {
  void* data = nullptr;
  napi_value buffer = nullptr;
  const std::size_t bytes = values.size() * sizeof(std::uint32_t);
  TEXTVEIL_RETURN_IF_ERROR(check(napi_create_arraybuffer(env, bytes, &data, &buffer)));
  // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
  if (bytes != 0) std::memcpy(data, values.data(), bytes);
  napi_value array = nullptr;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_create_typedarray(env, napi_uint32_array, values.size(), buffer, 0, &array)));
  return array;
}

}  // namespace

// `units` is reset together with `joined`; otherwise the next piece would be recorded at an offset
// left over from the previous call.
void PackedResult::clear() noexcept {
  text.clear();
  values.joined.clear();
  values.units = 0;
  keys.joined.clear();
  keys.units = 0;
  meta.clear();
}

std::size_t PackedResult::memory_bytes() const noexcept {
  return text.capacity() + values.joined.capacity() + keys.joined.capacity() + meta.capacity() * sizeof(std::uint32_t);
}

// The other parts are already copied into `packed`, so they are freed here, while the masked text
// is moved without a copy.
PackedResult pack_result(CompactAnonymizationResult&& result) {
  PackedResult packed;
  pack_into(result, packed);
  release(result.placeholders);
  release(result.values);
  release(result.detected);
  release(result.mapping_index);
  packed.text = std::move(result.anonymized_text);
  return packed;
}

// Clearing comes first for two reasons: pack_into appends, and the swap then gives `result` an
// empty string that still has its capacity.
void pack_result_into(CompactAnonymizationResult& result, PackedResult& packed) {
  packed.clear();
  pack_into(result, packed);
  packed.text.swap(result.anonymized_text);
}

// Ends must ascend and fall between characters, since each piece is cut from the previous end and
// measured alone. For "aéb" with byte ends 1 and 4 this appends 2, 1, 3. An empty string repeats
// the end before it.
void append_string_ends(std::vector<std::uint32_t>& meta, std::string_view text,
                        std::span<const std::size_t> byte_ends) {
  meta.reserve(meta.size() + 1 + byte_ends.size());
  meta.push_back(static_cast<std::uint32_t>(byte_ends.size()));
  std::uint32_t units = 0;
  std::size_t begin = 0;
  for (const std::size_t end : byte_ends) {
    units += utf16_length(text.substr(begin, end - begin));
    meta.push_back(units);
    begin = end;
  }
}

// Only `document.masked` is consumed by pack_result, so the ends and the entity indexes are still
// there to read. The ends are measured in `packed.text`, where the masked text now lives.
PackedResult pack_document(DocumentMaskingResult&& document) {
  PackedResult packed = pack_result(std::move(document.masked));
  append_string_ends(packed.meta, packed.text, document.masked_ends);
  packed.meta.insert(packed.meta.end(), document.string_of_entity.begin(), document.string_of_entity.end());
  return packed;
}

// Native copies are released as soon as JavaScript holds them, so the
// peak is not the sum of both forms. Defined, not assigned: nothing on
// Object.prototype sees the values.
BindingResult<napi_value> write_packed(napi_env env, PackedResult&& packed) {
  auto text = write_owned_text(env, std::move(packed.text), nullptr);
  if (!text) return text;
  auto values = write_text(env, packed.values.joined);
  if (!values) return values;
  release(packed.values.joined);
  auto keys = write_text(env, packed.keys.joined);
  if (!keys) return keys;
  release(packed.keys.joined);
  auto meta = uint32_array(env, packed.meta);
  if (!meta) return meta;
  release(packed.meta);
  napi_value object = nullptr;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_create_object(env, &object)));
  // `keys` alone is writable, so JavaScript can overwrite it and let the placeholders' string be
  // collected once the mapping is built.
  const std::array<napi_property_descriptor, 4> properties = {{
      {"text", nullptr, nullptr, nullptr, nullptr, text.value(), napi_default, nullptr},
      {"values", nullptr, nullptr, nullptr, nullptr, values.value(), napi_default, nullptr},
      {"keys", nullptr, nullptr, nullptr, nullptr, keys.value(), napi_writable, nullptr},
      {"meta", nullptr, nullptr, nullptr, nullptr, meta.value(), napi_default, nullptr},
  }};
  TEXTVEIL_RETURN_IF_ERROR(check(napi_define_properties(env, object, properties.size(), properties.data())));
  return object;
}

namespace {

// Judged by capacity rather than size, because a short string in a large buffer still holds the
// whole buffer.
template <class T>
void release_above(T& part, std::size_t keep_up_to) noexcept {
  if (part.capacity() > keep_up_to) release(part);
}

}  // namespace

// Each part is written and, if large, freed before the next one is created, which keeps the peak
// low. A failure returns at once, leaving the later parts in `packed`, where the next clear()
// empties them.
BindingResult<napi_value> hand_packed(napi_env env, napi_value function, PackedResult& packed, std::size_t keep_up_to) {
  std::array<napi_value, 4> parts{};
  // A large masked text is not kept: written as write_owned_text writes it.
  if (packed.text.capacity() > keep_up_to) {
    TEXTVEIL_ASSIGN_OR_RETURN(parts[0], write_owned_text(env, std::move(packed.text), nullptr));
  } else {
    TEXTVEIL_ASSIGN_OR_RETURN(parts[0], write_text(env, packed.text));
  }
  TEXTVEIL_ASSIGN_OR_RETURN(parts[1], write_text(env, packed.values.joined));
  release_above(packed.values.joined, keep_up_to);
  TEXTVEIL_ASSIGN_OR_RETURN(parts[2], write_text(env, packed.keys.joined));
  release_above(packed.keys.joined, keep_up_to);
  TEXTVEIL_ASSIGN_OR_RETURN(parts[3], uint32_array(env, packed.meta));
  release_above(packed.meta, keep_up_to);
  napi_value undefined = nullptr;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_get_undefined(env, &undefined)));
  napi_value made = nullptr;
  // If `function` throws, the call reports a status other than napi_ok, so `made` is returned only
  // after a normal return.
  TEXTVEIL_RETURN_IF_ERROR(check(napi_call_function(env, undefined, function, parts.size(), parts.data(), &made)));
  return made;
}

}  // namespace textveil::binding
