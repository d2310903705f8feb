// What restoring needs of a key set, whoever holds it: a mapping compiled
// once (compiled_keys.hpp) or a session's growing one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "restoring/one_pass.hpp"

namespace textveil::restoring {

class RestoreKeys {
 public:
  virtual ~RestoreKeys() = default;

  // Whether the keys allow the one pass at all: none empty, none inside
  // another, no proper suffix of one a proper prefix of one.
  virtual bool one_pass_possible() const = 0;

  // The one pass; only when one_pass_possible().
  virtual OnePassResult restore_once(std::string_view text) const = 0;

  // The restore rule's text, by the one pass where it is exact.
  virtual std::string restore(std::string_view text) const = 0;

  // Where the longest suffix of `text` that could still become the start
  // of a key begins; earlier is allowed, later is not.
  virtual std::size_t pending_key_prefix(std::string_view text) const = 0;
};

}  // namespace textveil::restoring
