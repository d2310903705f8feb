'use strict';

// Cuts at random UTF-16 indexes: inside placeholders, and between the two
// halves of a surrogate pair.
function writeInPieces(restorer, text, rng) {
  let out = '';
  for (let at = 0; at < text.length;) {
    const n = Math.floor(rng() * 8);
    out += restorer.write(text.slice(at, at + n));
    at += n;
  }
  return out + restorer.end();
}

module.exports = { writeInPieces };
