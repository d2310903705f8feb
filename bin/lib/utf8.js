'use strict';

const { Failure } = require('./cli-errors');
const { firstInvalidByte } = require('../../lib/utf8-errors');

// Fatal, so that a stray byte is reported instead of silently turned into
// U+FFFD (the restored file would differ and byte offsets would drift).
// ignoreBOM keeps a leading BOM in the text, so it comes out again.
const decoder = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });

// V8's longest string, in UTF-16 units; a valid chunk that decodes to more
// fails too, and must not be called malformed.
const MAX_STRING_UNITS = 536870888;

function decodeUtf8(bytes, name, offset) {
  try {
    return decoder.decode(bytes);
  } catch {
    const bad = firstInvalidByte(bytes);
    if (bad === bytes.length) {
      throw new Failure(`${name} has a line of more than ${MAX_STRING_UNITS.toLocaleString('en-US')} characters ` +
        `(near byte ${offset}), longer than the longest string JavaScript can hold`);
    }
    throw new Failure(`${name} is not UTF-8 text (a bad byte sequence at byte ${offset + bad})`);
  }
}

module.exports = { decodeUtf8 };
