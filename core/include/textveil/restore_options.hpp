// How a restorer finds the keys it puts values back for.
#pragma once

#include "textveil/value_escape.hpp"

namespace textveil {

struct RestoreOptions {
  ValueEscape escape = ValueEscape::None;
  // A key counts only where it stands as a token: no ASCII letter, digit
  // or '_' glued to it on either side, so EMAIL_1 is never restored inside
  // EMAIL_12. The keys must be placeholders (restoring/token_keys.hpp).
  bool numbered = false;
  // Also the forms models make of a placeholder: the label in any ASCII
  // case, the placeholder wrapped in <>, [] or {} (the wrapper goes too).
  bool tolerant = false;
};

}  // namespace textveil
