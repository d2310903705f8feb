// A mapping read once for restoring many texts: its distinct keys (a later
// entry wins) and the searcher that fits them, built once, with the key
// set's half of the one-pass proof decided once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "literal/literal_searcher.hpp"
#include "restoring/restore_keys.hpp"
#include "restoring/value_writer.hpp"
#include "textveil/mapping.hpp"

namespace textveil::restoring {

// Later entries win; first appearance fixes the order among equal lengths.
std::vector<MappingEntry> distinct_keys(Mapping mapping);

class CompiledKeys final : public RestoreKeys {
 public:
  // Streaming asks pending_key_prefix, which needs the keys sorted unless
  // they have the placeholder shape; a single restore does not.
  enum class Use { Restore, Stream };
  CompiledKeys(Mapping mapping, Use use);
  CompiledKeys(const CompiledKeys&) = delete;
  CompiledKeys& operator=(const CompiledKeys&) = delete;

  bool one_pass_possible() const override { return one_pass_possible_; }
  bool one_pass_possible_in(std::string_view text) const override;
  OnePassResult restore_once(std::string_view text, ValueEscape escape, std::string out) const override;
  std::size_t restored_size_once(std::string_view text, std::size_t limit, ValueEscape escape) const override;
  std::optional<std::string> restore_by_rule(std::string_view text, std::size_t limit,
                                             ValueEscape escape) const override;
  std::size_t pending_key_prefix(std::string_view text) const override;
  std::size_t memory_bytes() const noexcept override;

 private:
  std::vector<MappingEntry> entries_;  // distinct keys, first-appearance order
  // None when a key is empty. When the keys have the placeholder shape and
  // a label holds digits, the one pass is taken per text, where its
  // occurrences allow it.
  std::optional<literal::LiteralSearcher> searcher_;
  const literal::PlaceholderKeys* shaped_ = nullptr;  // searcher_'s, if it chose those
  std::vector<std::string_view> sorted_keys_;         // for pending_key_prefix, unless shaped
  std::size_t sorted_longest_ = 0;
  bool one_pass_possible_ = false;
  RestoredGrowth growth_;        // of values over their keys
  std::size_t entry_bytes_ = 0;  // the keys' and values' characters, where not in place
};

}  // namespace textveil::restoring

namespace textveil {

// The sequential rule taken one key length at a time, each length's keys in
// one pass where that is proved equal; nothing as soon as a step's text
// would be longer than `limit` bytes. `mapping` must hold distinct keys.
std::optional<std::string> restore_by_length_within(std::string_view text, std::span<const MappingEntry> mapping,
                                                    std::size_t limit);
std::string restore_by_length(std::string_view text, std::span<const MappingEntry> mapping);

}  // namespace textveil
