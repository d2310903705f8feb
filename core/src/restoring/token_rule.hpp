// The token rule: a key is restored only where it stands as a token, no
// ASCII letter, digit or '_' glued to it on either side (text beyond ASCII
// is no glue: scripts without spaces put words right beside it). At each
// place the longest form wins, leftmost first, in one pass over the text:
// inserted values are not searched again.
//
// A form ends at the end of a run of ASCII letters, digits and '_', after
// its last '_' and a tail (token_keys.hpp), so the runs' last '_' are all a
// text is searched at; the labels that could stand before one are looked
// up at each label length. Tolerant restorers also take the label in any
// ASCII case and the placeholder wrapped in <>, [] or {}, wrapper and all.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "restoring/token_keys.hpp"
#include "textveil/value_escape.hpp"

namespace textveil::restoring {

struct TokenRule {
  bool tolerant = false;
  // A key as it is, unwrapped, is left in place for the plain rule that
  // follows (a tolerant restorer of random placeholders); it still stands
  // where it is, so no other form can take its bytes.
  bool leave_exact = false;
};

struct TokenStep {
  std::string text;     // text[0, cut) restored
  std::size_t cut = 0;  // where the next step takes over
};

// The text in front of `text` ends in `before` (0 at the start of a text).
// With `final`, `text` ends the text and all of it is restored; otherwise
// the step stops where a form could still reach the bytes to come, at most
// a key's length and three bytes before the end, at the start of a UTF-8
// sequence, and the rest is for the next step, with what follows it: the
// steps' texts joined are the whole text's. Nothing when the step's text
// would be longer than `limit` bytes, found before it is built.
std::optional<TokenStep> restore_tokens(std::string_view text, unsigned char before, bool final, const TokenKeys& keys,
                                        TokenRule rule, ValueEscape escape, std::size_t limit);

}  // namespace textveil::restoring
