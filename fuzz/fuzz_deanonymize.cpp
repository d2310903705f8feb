// Restoring arbitrary texts with arbitrary mappings over a small alphabet,
// so that keys overlap, nest, repeat, are empty or get completed by the
// values around them: the public restore must follow the sequential rule,
// and the one-pass restore, whenever it answers, must agree with it. Half
// the inputs use placeholder-shaped keys (label, '_', 32 hex digits) built
// from few digits, with texts and values made of their pieces, for the
// shape path. A restorer must give the same text whole and in pieces cut
// anywhere; so must the token rule's restorers (numbered, tolerant) over
// numbered and hex placeholders, in texts of their pieces, wrappers and
// glue.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "restoring/restore.hpp"
#include "support/check.hpp"
#include "textveil/anonymizer.hpp"
#include "textveil/restorer.hpp"

namespace {

using textveil::Mapping;
using textveil::MappingEntry;
using textveil::fuzz::require;

// A two-byte character, and its two bytes on their own, so keys can cut
// through characters.
const char* const kUnits[] = {"a", "b", "K", "_", "\xC3\xA9", "\xC3", "\xA9"};

std::string word(FuzzedDataProvider& in, int max_units) {
  std::string s;
  const int n = in.ConsumeIntegralInRange(0, max_units);
  for (int i = 0; i < n; ++i) s += kUnits[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kUnits) - 1)];
  return s;
}

// Label, '_', and 32 digits of "01": tails repeat now and then.
std::string shaped_key(FuzzedDataProvider& in) {
  static const char* const kLabels[] = {"", "A", "BA", "_", "1", "12", "1B"};
  std::string key = kLabels[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kLabels) - 1)];
  key += '_';
  const auto bits = in.ConsumeIntegral<std::uint32_t>();
  for (int i = 0; i < 32; ++i) key += (bits >> (i % 8)) & 1 ? '1' : '0';
  return key;
}

// Pieces of the keys and the bytes they are made of.
std::string shaped_word(FuzzedDataProvider& in, const std::vector<std::string>& keys, int max_units) {
  std::string s;
  const int n = in.ConsumeIntegralInRange(0, max_units);
  for (int i = 0; i < n; ++i) {
    const std::string& key = keys[in.ConsumeIntegralInRange<std::size_t>(0, keys.size() - 1)];
    switch (in.ConsumeIntegralInRange(0, 4)) {
      case 0: s += key; break;
      case 1: s += key.substr(0, in.ConsumeIntegralInRange<std::size_t>(0, key.size())); break;
      case 2: s += key.substr(in.ConsumeIntegralInRange<std::size_t>(0, key.size())); break;
      case 3: s += "AB_01"[in.ConsumeIntegralInRange(0, 4)]; break;
      default: s += "\xC3\xA9"; break;
    }
  }
  return s;
}

// What the public call restores with: a later entry with a key already seen
// takes over its value, the first appearance keeps its place.
Mapping distinct_keys(const Mapping& mapping) {
  Mapping out;
  for (const MappingEntry& e : mapping) {
    bool seen = false;
    for (MappingEntry& kept : out) {
      if (kept.placeholder == e.placeholder) {
        kept.value = e.value;
        seen = true;
      }
    }
    if (!seen) out.push_back(e);
  }
  return out;
}

// LABEL '_' TAIL with few labels (one a prefix of another's end, one with
// a space, one beyond ASCII) and tails that prefix each other.
std::string token_key(FuzzedDataProvider& in) {
  static const char* const kLabels[] = {"A", "BA", "B A", "\xC3\xA9", "a"};
  static const char* const kTails[] = {"1", "12", "2", "0"};
  std::string key = kLabels[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kLabels) - 1)];
  key += '_';
  if (in.ConsumeBool()) return key + kTails[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kTails) - 1)];
  const auto bits = in.ConsumeIntegral<std::uint8_t>();
  for (int i = 0; i < 32; ++i) key += (bits >> (i % 8)) & 1 ? 'a' : '0';
  return key;
}

std::string token_text(FuzzedDataProvider& in, const std::vector<std::string>& keys) {
  static const char* const kBits[] = {"_", "x", "1", "<", ">", "[", "]", " ", "\xC3", "\xA9", "{", "}"};
  std::string s;
  const int n = in.ConsumeIntegralInRange(0, 16);
  for (int i = 0; i < n; ++i) {
    std::string key = keys[in.ConsumeIntegralInRange<std::size_t>(0, keys.size() - 1)];
    switch (in.ConsumeIntegralInRange(0, 3)) {
      case 0: s += key; break;
      case 1:
        for (char& c : key) {
          if (c >= 'A' && c <= 'Z' && in.ConsumeBool()) c = static_cast<char>(c | 0x20);
        }
        s += key;
        break;
      case 2: s += key.substr(0, in.ConsumeIntegralInRange<std::size_t>(0, key.size())); break;
      default: s += kBits[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kBits) - 1)]; break;
    }
  }
  return s;
}

std::string in_pieces(textveil::Restorer& restorer, std::string_view text, FuzzedDataProvider& in) {
  std::string pieces;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t n = std::min(text.size() - at, in.ConsumeIntegralInRange<std::size_t>(1, 9));
    pieces += restorer.write(text.substr(at, n)).value();
    at += n;
  }
  return pieces + restorer.end().value();
}

void token_rule_whole_and_pieces(FuzzedDataProvider& in) {
  const int entries = in.ConsumeIntegralInRange(1, 6);
  std::vector<std::string> keys;
  Mapping mapping;
  for (int i = 0; i < entries; ++i) keys.push_back(token_key(in));
  for (const std::string& key : keys) mapping.push_back(MappingEntry{key, token_text(in, keys).substr(0, 12)});
  const std::string text = token_text(in, keys);
  textveil::RestoreOptions options;
  options.numbered = in.ConsumeBool();
  options.tolerant = !options.numbered || in.ConsumeBool();
  if (in.ConsumeBool()) options.escape = textveil::ValueEscape::JsonString;
  textveil::Restorer restorer = textveil::Restorer::compile(mapping, options);
  const std::string whole = restorer.restore(text).value();
  require(in_pieces(restorer, text, in) == whole, "the token rule gives the same text whole and in pieces");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  Mapping mapping;
  std::string text;
  const int entries = in.ConsumeIntegralInRange(0, 6);
  if (in.ConsumeBool() && entries > 0) {
    std::vector<std::string> keys;
    for (int i = 0; i < entries; ++i) keys.push_back(shaped_key(in));
    for (std::string& key : keys) mapping.push_back(MappingEntry{key, shaped_word(in, keys, 2)});
    text = shaped_word(in, keys, 8);
  } else {
    for (int i = 0; i < entries; ++i) {
      std::string key = word(in, 5);
      mapping.push_back(MappingEntry{std::move(key), word(in, 4)});
    }
    text = word(in, 32);
  }

  const Mapping keys = distinct_keys(mapping);
  const std::string expected = textveil::restore_sequentially(text, keys);
  require(textveil::restore_text(text, mapping) == expected, "restore_text follows the sequential rule");

  static const auto anonymizer = textveil::Anonymizer::create(std::span<const textveil::EntityType>{});
  require(anonymizer.ok(), "an Anonymizer without types constructs");
  require(anonymizer.value().deanonymize(text, mapping) == expected, "Anonymizer::deanonymize agrees");

  if (auto fast = textveil::restore_in_one_pass(text, keys)) {
    require(*fast == expected, "the one-pass restore agrees with the sequential rule");
  }

  textveil::Restorer restorer = textveil::Restorer::compile(mapping);
  require(restorer.restore(text).value() == expected, "Restorer::restore agrees");
  std::string pieces;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t n = std::min(text.size() - at, in.ConsumeIntegralInRange<std::size_t>(1, 9));
    pieces += restorer.write(std::string_view(text).substr(at, n)).value();
    at += n;
  }
  pieces += restorer.end().value();
  require(pieces == expected, "a text written in pieces restores as the whole");
  if (in.remaining_bytes() > 0) token_rule_whole_and_pieces(in);
  return 0;
}
