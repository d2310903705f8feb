// Restoring many texts, or one text arriving in pieces, with one mapping
// read once.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "textveil/anonymizer.hpp"

namespace textveil {

namespace restoring {
class RestoreKeys;
}

class Restorer {
 public:
  // A later entry with a key already seen replaces the earlier one, as in
  // deanonymize.
  static Restorer compile(Mapping mapping);
  // Restores with whatever key set `keys` holds when a text is restored
  // (a session's, which grows).
  explicit Restorer(std::shared_ptr<const restoring::RestoreKeys> keys);

  // Exactly deanonymize(text, mapping).
  std::string restore(std::string_view text) const;

  // The text as it arrives in pieces, cut anywhere (between UTF-8 bytes
  // too): write() returns what is final so far and end() the rest, and
  // their concatenation is restore() of the whole text. Held back is the
  // text that could still become a key, and a restored value that could
  // still be part of one; when the keys cannot be restored in one pass,
  // or a restored value forms a key with the text beside it, everything
  // from there on waits for end(). After end() a new text may begin.
  std::string write(std::string_view piece);
  std::string end();

  // Whether the pieces written so far wait for end() (see write()).
  bool holds_until_end() const noexcept { return hold_all_; }

 private:
  std::string drain(bool final);

  std::shared_ptr<const restoring::RestoreKeys> keys_;
  std::string pending_;
  bool hold_all_ = false;
};

}  // namespace textveil
