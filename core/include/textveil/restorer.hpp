// Restoring many texts, or one text arriving in pieces, with one mapping
// read once.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "textveil/mapping.hpp"
#include "textveil/engine_error.hpp"
#include "textveil/restore_options.hpp"
#include "textveil/result.hpp"
#include "textveil/value_escape.hpp"

namespace textveil {

namespace restoring {
class RestoreKeys;
class TokenKeys;
}  // namespace restoring

class Restorer {
 public:
  // A later entry with a key already seen replaces the earlier one, as in
  // deanonymize. An output longer than `max_output_bytes` fails with
  // OutputTooLarge before it is built.
  static Restorer compile(Mapping mapping, std::size_t max_output_bytes = kNoOutputLimit);
  // Writes each restored value as `escape` says: the result is
  // deanonymize(text, mapping) with each value of the mapping so written
  // (the text around the values unchanged), and `max_output_bytes` counts
  // the values as written.
  static Restorer compile(Mapping mapping, ValueEscape escape, std::size_t max_output_bytes = kNoOutputLimit);
  // With `options.numbered`, by the token rule (restoring/token_rule.hpp)
  // alone; with `options.tolerant` and not numbered, the tolerant forms
  // by the token rule and then the plain rule over its text, so a text
  // without such forms restores exactly as compile(mapping, escape). Keys
  // that are not placeholders (mapping_fits_token_rule) are never restored
  // by the token rule.
  static Restorer compile(Mapping mapping, RestoreOptions options, std::size_t max_output_bytes = kNoOutputLimit);
  // Restores with whatever key set `keys` holds when a text is restored
  // (a session's, which grows).
  Restorer(std::shared_ptr<const restoring::RestoreKeys> keys, ValueEscape escape, std::size_t max_output_bytes);
  // The same with the token rule's keys too, as `options` says (see
  // compile); `keys` is unused when numbered, but kept alive.
  Restorer(std::shared_ptr<const restoring::RestoreKeys> keys, std::shared_ptr<const restoring::TokenKeys> tokens,
           RestoreOptions options, std::size_t max_output_bytes);

  // Exactly deanonymize(text, mapping), with the values escaped as asked.
  Result<std::string, EngineError> restore(std::string_view text) const;

  // The text as it arrives in pieces, cut anywhere (between UTF-8 bytes
  // too): write() returns what is final so far and end() the rest, and
  // their concatenation is restore() of the whole text. Held back is the
  // text that could still become a key, and a restored value that could
  // still be part of one; when the keys cannot be restored in one pass,
  // or a restored value forms a key with the text beside it, everything
  // from there on waits for end(). After end() a new text may begin.
  Result<std::string, EngineError> write(std::string_view piece);
  Result<std::string, EngineError> end();

  ValueEscape escape() const noexcept { return escape_; }

  // Whether the pieces written so far wait for end() (see write()).
  bool holds_until_end() const noexcept { return hold_all_; }

  // Estimates of the heap memory held, in O(1): the pending text, and the
  // key set, which a session's restorers share with the session.
  std::size_t memory_bytes() const noexcept;
  std::size_t keys_memory_bytes() const noexcept;

 private:
  Result<std::string, EngineError> drain(bool final);
  Result<std::string, EngineError> restore_all(std::string_view text) const;
  Result<std::string, EngineError> restore_plain(std::string_view text) const;
  // The token rule's step over the held text and `piece`.
  Result<std::string, EngineError> token_step(std::string_view piece, bool final);

  std::shared_ptr<const restoring::RestoreKeys> keys_;
  ValueEscape escape_;
  std::size_t max_output_bytes_;
  std::string pending_;
  bool hold_all_ = false;

  std::shared_ptr<const restoring::TokenKeys> tokens_;  // when the token rule applies
  bool tolerant_ = false;
  bool plain_after_ = false;  // the plain rule over the token rule's text
  std::size_t tokens_own_bytes_ = 0;
  std::string token_pending_;
  unsigned char token_before_ = 0;
};

// Whether every key of `mapping` is a placeholder the token rule can find:
// a non-empty label, '_', and a decimal number or 32 lower-case hex digits.
bool mapping_fits_token_rule(std::span<const MappingEntry> mapping) noexcept;

}  // namespace textveil
