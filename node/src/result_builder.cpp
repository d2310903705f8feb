#include "result_builder.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "release.hpp"
#include "checked_call.hpp"
#include "convert.hpp"
#include "utf16.hpp"

namespace textveil::binding {

namespace {

constexpr std::string_view kBuilderFailed = "Failed to prepare the result builder";

// Compiled once per environment, when the module loads: every intrinsic the
// builder uses is taken then, so later changes to the built-ins cannot
// reach a result. Values go only into own properties made by literals,
// null-prototype stores and Array.from over a null-prototype array-like:
// no setter, getter or iterator on a prototype sees them. The mapping too
// is such a store until its last entry is in, and only then gets
// Object.prototype: a session's placeholders include its seed's keys,
// which may be any name (a setter's, `__proto__`). Defining each entry
// instead costs a third of a call, and testing each key against
// Object.prototype more than half of the mapping's share. The sync methods
// build a result in one go; the async ones a few thousand entries per turn
// of the event loop.
constexpr std::string_view kMethodsSource = R"JS((function () {
  'use strict';
  var bindCall = Function.prototype.bind.bind(Function.prototype.call);
  var slice = bindCall(String.prototype.slice);
  var arrayFrom = bindCall(Array.from);
  var ArrayCtor = Array;
  var PromiseCtor = Promise;
  var create = Object.create;
  var setPrototypeOf = Object.setPrototypeOf;
  var ObjectPrototype = Object.prototype;
  var later = setImmediate;
  var ENTRIES_PER_STEP = 2048;

  function makeBuilder(packed, budget) {
    var text = packed.text, strings = packed.values, keys = packed.keys, meta = packed.meta;
    var mappingCount = meta[0], entityCount = meta[1], typeCount = meta[2];
    var k = 3, i = 0, j = 0, t;
    var types = create(null), values = create(null), entities = create(null);
    var mapping = create(null);
    packed.keys = null;  // the keys' string goes with the mapping's last entry
    for (t = 0; t < typeCount; t++, k += 2) types[t] = slice(strings, meta[k], meta[k + 1]);
    function entityOf(n) {
      var at = k + 4 * n;
      return { entityType: types[meta[at]], value: values[meta[at + 1]], start: meta[at + 2], end: meta[at + 3] };
    }
    function entityAt(_, n) { return entities[n]; }
    function madeAt(_, n) { return entityOf(n); }
    function result(entityList) {
      var like = create(null);
      like.length = entityCount;
      return {
        anonymizedText: text,
        mapping: setPrototypeOf(mapping, ObjectPrototype),
        entities: arrayFrom(ArrayCtor, like, entityList),
      };
    }
    return function step() {
      var left = budget;
      for (; left > 0 && i < mappingCount; left--, i++, k += 4) {
        var value = slice(strings, meta[k + 2], meta[k + 3]);
        values[i] = value;
        mapping[slice(keys, meta[k], meta[k + 1])] = value;
      }
      if (i < mappingCount) return undefined;
      keys = null;
      // In one go the entities are made as the array is; in steps they
      // wait in a null-prototype store.
      if (budget === Infinity) return result(madeAt);
      for (; left > 0 && j < entityCount; left--, j++) entities[j] = entityOf(j);
      if (j < entityCount) return undefined;
      return result(entityAt);
    };
  }

  function buildAll(packed) {
    return makeBuilder(packed, Infinity)();
  }

  // The packed result arrives through resolve; the result itself is built
  // a step per turn of the event loop and settles the caller's promise.
  function inSteps(resolve, reject) {
    return function (packed) {
      var step;
      try {
        step = makeBuilder(packed, ENTRIES_PER_STEP);
      } catch (error) {
        reject(error);
        return;
      }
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
    };
  }

  return function makeMethods(anonymizeNative, anonymizeWithCustomNative, anonymizeAsyncNative,
                              anonymizeWithCustomAsyncNative, deanonymizeAsyncNative) {
    var plain = bindCall(anonymizeNative), custom = bindCall(anonymizeWithCustomNative);
    var plainAsync = bindCall(anonymizeAsyncNative), customAsync = bindCall(anonymizeWithCustomAsyncNative);
    var restoreAsync = bindCall(deanonymizeAsyncNative);
    return [
      function anonymize(text) { return buildAll(plain(this, text)); },
      function anonymizeWithCustom(text, customEntities) { return buildAll(custom(this, text, customEntities)); },
      function anonymizeAsync(text) {
        var self = this;
        return new PromiseCtor(function (resolve, reject) {
          plainAsync(self, text, undefined, inSteps(resolve, reject), reject);
        });
      },
      function anonymizeWithCustomAsync(text, customEntities) {
        var self = this;
        return new PromiseCtor(function (resolve, reject) {
          customAsync(self, text, customEntities, inSteps(resolve, reject), reject);
        });
      },
      function deanonymizeAsync(text, mapping) {
        var self = this;
        return new PromiseCtor(function (resolve, reject) {
          restoreAsync(self, text, mapping, resolve, reject);
        });
      },
      buildAll,
    ];
  };
})())JS";

}  // namespace

void PackedStrings::append(std::string_view piece, std::vector<std::uint32_t>& meta) {
  meta.push_back(units);
  joined += piece;
  units += utf16_length(piece);
  meta.push_back(units);
}

namespace {

PackedResult pack_into(CompactAnonymizationResult& result) {
  const std::vector<EntityType>& types = result.detected.types;
  const std::vector<EntitySpan>& entities = result.detected.entities;
  if (result.mapping_index.size() != entities.size() || result.values.size() != result.placeholders.size()) {
    abort_with_diagnostic("a result without the mapping index of every entity or a value of every placeholder");
  }
  PackedResult p;
  std::vector<std::string> type_texts;
  std::size_t value_bytes = result.values.joined().size();
  for (const EntityType& type : types) {
    type_texts.push_back(entity_type_text(type));
    value_bytes += type_texts.back().size();
  }
  p.values.joined.reserve(value_bytes);
  p.keys.joined.reserve(result.placeholders.joined().size());
  p.meta.reserve(3 + 2 * types.size() + 4 * (result.placeholders.size() + entities.size()));
  p.meta.push_back(static_cast<std::uint32_t>(result.placeholders.size()));
  p.meta.push_back(static_cast<std::uint32_t>(entities.size()));
  p.meta.push_back(static_cast<std::uint32_t>(types.size()));
  for (const std::string& t : type_texts) p.values.append(t, p.meta);
  for (std::size_t i = 0; i < result.placeholders.size(); ++i) {
    p.keys.append(result.placeholders[i], p.meta);
    p.values.append(result.values[i], p.meta);
  }
  release(result.placeholders);
  release(result.values);
  for (std::size_t i = 0; i < entities.size(); ++i) {
    const EntitySpan& e = entities[i];
    p.meta.push_back(e.type);
    p.meta.push_back(result.mapping_index[i]);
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

PackedResult pack_result(CompactAnonymizationResult&& result) {
  PackedResult packed = pack_into(result);
  release(result.detected);
  release(result.mapping_index);
  packed.text = std::move(result.anonymized_text);
  return packed;
}

// Native copies are released as soon as JavaScript holds them, so the
// peak is not the sum of both forms. Defined, not assigned: nothing on
// Object.prototype sees the values.
BindingResult<napi_value> write_packed(napi_env env, PackedResult&& packed) {
  auto text = write_text(env, packed.text);
  if (!text) return text;
  release(packed.text);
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
  if (auto error = check(napi_create_object(env, &object))) return failure(std::move(*error));
  const std::array<napi_property_descriptor, 4> properties = {{
      {"text", nullptr, nullptr, nullptr, nullptr, text.value(), napi_default, nullptr},
      {"values", nullptr, nullptr, nullptr, nullptr, values.value(), napi_default, nullptr},
      {"keys", nullptr, nullptr, nullptr, nullptr, keys.value(), napi_writable, nullptr},
      {"meta", nullptr, nullptr, nullptr, nullptr, meta.value(), napi_default, nullptr},
  }};
  if (auto error = check(napi_define_properties(env, object, properties.size(), properties.data()))) {
    return failure(std::move(*error));
  }
  return object;
}

BindingResult<ResultMethods> make_result_methods(
    napi_env env, std::span<const napi_value, kBuiltMethodCount> natives) {
  napi_value source = nullptr;
  if (auto error = check(napi_create_string_utf8(env, kMethodsSource.data(), kMethodsSource.size(), &source),
                         kBuilderFailed)) {
    return failure(std::move(*error));
  }
  napi_value make_methods = nullptr;
  if (auto error = check(napi_run_script(env, source, &make_methods), kBuilderFailed)) return failure(std::move(*error));
  napi_value undefined = nullptr;
  if (auto error = check(napi_get_undefined(env, &undefined))) return failure(std::move(*error));
  std::array<napi_value, kBuiltMethodCount> args{};
  for (std::size_t i = 0; i < args.size(); ++i) args[i] = natives[i];
  napi_value list = nullptr;
  if (auto error = check(napi_call_function(env, undefined, make_methods, args.size(), args.data(), &list),
                         kBuilderFailed)) {
    return failure(std::move(*error));
  }
  ResultMethods made;
  for (std::uint32_t i = 0; i < made.methods.size(); ++i) {
    if (auto error = check(napi_get_element(env, list, i, &made.methods[i]), kBuilderFailed)) {
      return failure(std::move(*error));
    }
  }
  if (auto error = check(napi_get_element(env, list, kBuiltMethodCount, &made.build_result), kBuilderFailed)) {
    return failure(std::move(*error));
  }
  return made;
}

}  // namespace textveil::binding
