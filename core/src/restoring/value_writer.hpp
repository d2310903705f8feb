// How restoring writes a value into its output, for each ValueEscape: the
// one-pass templates take a writer, chosen once per text, so a restore
// without escaping appends each value as before with nothing to test.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "replacement_growth.hpp"
#include "restoring/json_string_body.hpp"
#include "textveil/mapping.hpp"
#include "textveil/value_escape.hpp"

namespace textveil::restoring {

struct PlainValueWriter {
  static void append(std::string& out, std::string_view value) { out += value; }
  static std::size_t size(std::string_view value) noexcept { return value.size(); }
};

struct JsonStringValueWriter {
  static void append(std::string& out, std::string_view value) { append_json_string_body(out, value); }
  static std::size_t size(std::string_view value) noexcept { return json_string_body_size(value); }
};

// `use(writer)` with the writer of `escape`.
template <class Use>
decltype(auto) with_value_writer(ValueEscape escape, Use&& use) {
  if (escape == ValueEscape::JsonString) return use(JsonStringValueWriter{});
  return use(PlainValueWriter{});
}

// Each value of `mapping` as `escape` writes it: the by-rule path
// restores with these as a plain mapping.
inline void escape_values(Mapping& mapping, ValueEscape escape) {
  if (escape == ValueEscape::None) return;
  with_value_writer(escape, [&](auto writer) {
    for (MappingEntry& e : mapping) {
      std::string escaped;
      escaped.reserve(writer.size(e.value));
      writer.append(escaped, e.value);
      e.value = std::move(escaped);
    }
  });
}

// The growth bound of restored values, written as they are or escaped.
// An escaped value is taken at its longest, so no value is measured when
// it is added: the bound only tells when a text must be counted.
class RestoredGrowth {
 public:
  void add(std::size_t key_bytes, std::size_t value_bytes) noexcept {
    plain_.add(key_bytes, value_bytes);
    escaped_.add(key_bytes, value_bytes * kJsonStringBodyMostBytesPerByte);
  }
  std::size_t bound(std::size_t text_bytes, ValueEscape escape) const noexcept {
    return escape == ValueEscape::None ? plain_.bound(text_bytes) : escaped_.bound(text_bytes);
  }

 private:
  ReplacementGrowth plain_;
  ReplacementGrowth escaped_;
};

}  // namespace textveil::restoring
