'use strict';
// The engine takes UTF-8, so a string cut between the two halves of a
// surrogate pair would reach it as two lone halves: a piece's last unit is
// held back when it opens a pair, and goes out with the next piece.

function createSurrogatePairHolder() {
  let held = '';
  return {
    // `text` with what was held before it, less a last unit that opens a pair.
    take(text) {
      let whole = held + text;
      held = '';
      const last = whole.charCodeAt(whole.length - 1);
      if (last >= 0xd800 && last <= 0xdbff) {
        held = whole.slice(-1);
        whole = whole.slice(0, -1);
      }
      return whole;
    },
    // What is held, at the end of the pieces.
    rest() {
      const out = held;
      held = '';
      return out;
    },
  };
}

module.exports = { createSurrogatePairHolder };
