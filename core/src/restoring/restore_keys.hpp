// What restoring needs of a key set, whoever holds it: a mapping compiled
// once (compiled_keys.hpp) or a session's growing one. The values are
// written as `escape` says when a text is restored, not when they are
// added, so restorers of one session may write them each their own way.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "restoring/one_pass.hpp"
#include "textveil/value_escape.hpp"

namespace textveil::restoring {

class RestoreKeys {
 public:
  virtual ~RestoreKeys() = default;

  // Whether the keys allow the one pass at all: none empty, none inside
  // another, no proper suffix of one a proper prefix of one.
  virtual bool one_pass_possible() const = 0;

  // Also true where the keys allow the one pass for this text only
  // (placeholders whose labels hold digits).
  virtual bool one_pass_possible_in(std::string_view text) const = 0;

  // The one pass; only where one_pass_possible_in(text). `out`: an empty
  // buffer to write into.
  virtual OnePassResult restore_once(std::string_view text, ValueEscape escape, std::string out) const = 0;

  // The size restore_once(text, escape) would have: cheap when a bound
  // shows it cannot pass `limit` (then the bound), else one counting pass.
  virtual std::size_t restored_size_once(std::string_view text, std::size_t limit, ValueEscape escape) const = 0;

  // The restore rule's text, by the one pass where it is allowed, within
  // the limit and exact; nothing when it would be longer than `limit`,
  // found before it is built. A one pass longer than the limit may still
  // be inexact, and the rule's own text shorter: then the rule decides,
  // step by step.
  std::optional<std::string> restore(std::string_view text, std::size_t limit, ValueEscape escape = ValueEscape::None,
                                     std::string out = {}) const {
    if (one_pass_possible_in(text) && restored_size_once(text, limit, escape) <= limit) {
      OnePassResult r = restore_once(text, escape, std::move(out));
      if (r.exact) return std::move(r.text);
    }
    return restore_by_rule(text, limit, escape);
  }

  // The sequential rule taken one key length at a time (restore.hpp), with
  // the values as `escape` writes them.
  virtual std::optional<std::string> restore_by_rule(std::string_view text, std::size_t limit,
                                                     ValueEscape escape) const = 0;

  // Where the longest suffix of `text` that could still become the start
  // of a key begins; earlier is allowed, later is not.
  virtual std::size_t pending_key_prefix(std::string_view text) const = 0;

  // The heap memory the key set holds, estimated in O(1).
  virtual std::size_t memory_bytes() const noexcept = 0;
};

}  // namespace textveil::restoring
