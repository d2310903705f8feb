#include "result_builder.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <cstring>
#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

#include "checked_call.hpp"
#include "convert.hpp"

namespace textveil::binding {

namespace {

// Takes String.prototype.slice once, when compiled, so later changes to
// the built-ins cannot change results. Literals define their properties
// without running setters.
constexpr std::string_view kBuilderSource = R"JS((function () {
  'use strict';
  var slice = Function.prototype.call.bind(String.prototype.slice);
  var then = Function.prototype.call.bind(Promise.prototype.then);
  var PromiseCtor = Promise;
  var later = setImmediate;
  function buildResult(text, blob, meta) {
    var mappingCount = meta[0], entityCount = meta[1], typeCount = meta[2];
    var k = 3, i;
    var types = [], values = [], mapping = {}, entities = [];
    for (i = 0; i < typeCount; i++, k += 2) types[i] = slice(blob, meta[k], meta[k + 1]);
    for (i = 0; i < mappingCount; i++, k += 4) {
      var value = slice(blob, meta[k + 2], meta[k + 3]);
      values[i] = value;
      mapping[slice(blob, meta[k], meta[k + 1])] = value;
    }
    for (i = 0; i < entityCount; i++, k += 4) {
      entities[i] = { entityType: types[meta[k]], value: values[meta[k + 1]], start: meta[k + 2], end: meta[k + 3] };
    }
    return { anonymizedText: text, mapping: mapping, entities: entities };
  }
  // The same objects, built `budget` entries at a time: step() returns
  // the result once the last entry is in, else undefined.
  buildResult.inSteps = function (text, blob, meta, budget) {
    var mappingCount = meta[0], entityCount = meta[1], typeCount = meta[2];
    var k = 3, i = 0, j = 0;
    var types = [], values = [], mapping = {}, entities = [];
    for (var t = 0; t < typeCount; t++, k += 2) types[t] = slice(blob, meta[k], meta[k + 1]);
    return function step() {
      var left = budget;
      for (; left > 0 && i < mappingCount; left--, i++, k += 4) {
        var value = slice(blob, meta[k + 2], meta[k + 3]);
        values[i] = value;
        mapping[slice(blob, meta[k], meta[k + 1])] = value;
      }
      if (i < mappingCount) return undefined;
      for (; left > 0 && j < entityCount; left--, j++, k += 4) {
        entities[j] = { entityType: types[meta[k]], value: values[meta[k + 1]], start: meta[k + 2], end: meta[k + 3] };
      }
      if (j < entityCount) return undefined;
      return { anonymizedText: text, mapping: mapping, entities: entities };
    };
  };
  // The promise of a step function becomes the promise of its result, one
  // step per turn of the event loop, so no turn builds more than a step.
  buildResult.settleInSteps = function (promiseOfStep) {
    return then(promiseOfStep, function (step) {
      return new PromiseCtor(function (resolve, reject) {
        (function go() {
          var result;
          try {
            result = step();
          } catch (error) {
            reject(error);
            return;
          }
          if (result !== undefined) resolve(result);
          else later(go);
        })();
      });
    });
  };
  return buildResult;
})())JS";

constexpr std::string_view kBuilderFailed = "Failed to prepare the result builder";

// One builder per environment; environments live on their own threads.
struct BuilderSlot {
  napi_env env = nullptr;
  napi_ref builder = nullptr;
};
thread_local BuilderSlot tls_builder;

// UTF-16 code units of well-formed UTF-8: one per character, two for
// characters beyond the BMP (lead bytes F0 to F4).
std::uint32_t utf16_length(std::string_view utf8) {
  std::uint32_t units = 0;
  for (const char ch : utf8) {
    const auto b = static_cast<unsigned char>(ch);
    if ((b & 0xC0) != 0x80) ++units;
    if (b >= 0xF0) ++units;
  }
  return units;
}

}  // namespace

void PackedResult::append(std::string_view piece) {
  meta.push_back(blob_units);
  blob += piece;
  blob_units += utf16_length(piece);
  meta.push_back(blob_units);
}

namespace {

PackedResult pack_into(const AnonymizationResult& result) {
  PackedResult p;
  std::vector<std::string> type_texts;
  std::vector<std::uint32_t> type_of_entity;
  type_of_entity.reserve(result.entities.size());
  for (const DetectedEntity& e : result.entities) {
    std::string text = entity_type_text(e.entity_type);
    std::uint32_t index = 0;
    while (index < type_texts.size() && type_texts[index] != text) ++index;
    if (index == type_texts.size()) type_texts.push_back(std::move(text));
    type_of_entity.push_back(index);
  }

  std::unordered_map<std::string_view, std::uint32_t> mapping_index;
  for (std::uint32_t i = 0; i < result.mapping.size(); ++i) mapping_index.emplace(result.mapping[i].value, i);

  p.meta.reserve(3 + 2 * type_texts.size() + 4 * (result.mapping.size() + result.entities.size()));
  p.meta.push_back(static_cast<std::uint32_t>(result.mapping.size()));
  p.meta.push_back(static_cast<std::uint32_t>(result.entities.size()));
  p.meta.push_back(static_cast<std::uint32_t>(type_texts.size()));
  for (const std::string& t : type_texts) p.append(t);
  for (const MappingEntry& m : result.mapping) {
    p.append(m.placeholder);
    p.append(m.value);
  }
  for (std::size_t i = 0; i < result.entities.size(); ++i) {
    const DetectedEntity& e = result.entities[i];
    const auto found = mapping_index.find(e.value);
    if (found == mapping_index.end()) abort_with_diagnostic("an entity value missing from the mapping");
    p.meta.push_back(type_of_entity[i]);
    p.meta.push_back(found->second);
    p.meta.push_back(static_cast<std::uint32_t>(e.start));  // offsets reach JavaScript as their low 32 bits
    p.meta.push_back(static_cast<std::uint32_t>(e.end));
  }
  return p;
}

BindingResult<napi_value> uint32_array(napi_env env, const std::vector<std::uint32_t>& values) {
  void* data = nullptr;
  napi_value buffer = nullptr;
  const std::size_t bytes = values.size() * sizeof(std::uint32_t);
  if (auto error = check(napi_create_arraybuffer(env, bytes, &data, &buffer))) return failure(std::move(*error));
  if (bytes != 0) std::memcpy(data, values.data(), bytes);
  napi_value array = nullptr;
  if (auto error = check(napi_create_typedarray(env, napi_uint32_array, values.size(), buffer, 0, &array))) {
    return failure(std::move(*error));
  }
  return array;
}

}  // namespace

MaybeBindingError prepare_result_builder(napi_env env) {
  if (tls_builder.env == env && tls_builder.builder != nullptr) return std::nullopt;
  napi_value source = nullptr;
  if (auto error = check(napi_create_string_utf8(env, kBuilderSource.data(), kBuilderSource.size(), &source),
                         kBuilderFailed)) {
    return error;
  }
  napi_value builder = nullptr;
  if (auto error = check(napi_run_script(env, source, &builder), kBuilderFailed)) return error;
  napi_ref reference = nullptr;
  if (auto error = check(napi_create_reference(env, builder, 1, &reference), kBuilderFailed)) return error;
  tls_builder = BuilderSlot{env, reference};
  return std::nullopt;
}

void release_result_builder(napi_env env) {
  if (tls_builder.env != env || tls_builder.builder == nullptr) return;
  napi_delete_reference(env, tls_builder.builder);
  tls_builder = BuilderSlot{};
}

namespace {

BindingResult<napi_value> builder_function(napi_env env) {
  if (auto error = prepare_result_builder(env)) return failure(std::move(*error));
  napi_value builder = nullptr;
  if (auto error = check(napi_get_reference_value(env, tls_builder.builder, &builder), kBuilderFailed)) {
    return failure(std::move(*error));
  }
  return builder;
}

// The builder's arguments: the masked text, the packed strings and the
// packed numbers. Native copies are released as soon as JavaScript holds
// them, so the peak is not the sum of both forms.
BindingResult<std::array<napi_value, 3>> packed_arguments(napi_env env, PackedResult&& packed) {
  std::array<napi_value, 3> args{};
  auto text = write_text(env, packed.text);
  if (!text) return failure(std::move(text).error());
  args[0] = text.value();
  packed.text = {};
  auto blob = write_text(env, packed.blob);
  if (!blob) return failure(std::move(blob).error());
  args[1] = blob.value();
  packed.blob = {};
  auto meta = uint32_array(env, packed.meta);
  if (!meta) return failure(std::move(meta).error());
  args[2] = meta.value();
  return args;
}

BindingResult<napi_value> call(napi_env env, napi_value function, std::span<napi_value> args) {
  napi_value undefined = nullptr;
  if (auto error = check(napi_get_undefined(env, &undefined))) return failure(std::move(*error));
  napi_value out = nullptr;
  if (auto error = check(napi_call_function(env, undefined, function, args.size(), args.data(), &out))) {
    return failure(std::move(*error));
  }
  return out;
}

BindingResult<napi_value> builder_property(napi_env env, const char* name) {
  auto builder = builder_function(env);
  if (!builder) return builder;
  napi_value function = nullptr;
  if (auto error = check(napi_get_named_property(env, builder.value(), name, &function), kBuilderFailed)) {
    return failure(std::move(*error));
  }
  return function;
}

}  // namespace

BindingResult<napi_value> build_result(napi_env env, AnonymizationResult&& result) {
  auto builder = builder_function(env);
  if (!builder) return builder;
  auto args = packed_arguments(env, pack_result(std::move(result)));
  if (!args) return failure(std::move(args).error());
  return call(env, builder.value(), args.value());
}

PackedResult pack_result(AnonymizationResult&& result) {
  PackedResult packed = pack_into(result);
  result.entities = {};
  result.mapping = {};
  packed.text = std::move(result.anonymized_text);
  return packed;
}

BindingResult<napi_value> build_result_in_steps(napi_env env, PackedResult&& packed) {
  auto in_steps = builder_property(env, "inSteps");
  if (!in_steps) return in_steps;
  auto args = packed_arguments(env, std::move(packed));
  if (!args) return failure(std::move(args).error());
  napi_value budget = nullptr;
  if (auto error = check(napi_create_uint32(env, kEntriesPerStep, &budget))) return failure(std::move(*error));
  std::array<napi_value, 4> all{args.value()[0], args.value()[1], args.value()[2], budget};
  return call(env, in_steps.value(), all);
}

BindingResult<napi_value> settle_in_steps(napi_env env, napi_value promise_of_step) {
  auto settle = builder_property(env, "settleInSteps");
  if (!settle) return settle;
  std::array<napi_value, 1> args{promise_of_step};
  return call(env, settle.value(), args);
}

}  // namespace textveil::binding
