'use strict';

const { Failure } = require('./cli-errors');

// Fatal, so that a stray byte is reported instead of silently turned into
// U+FFFD (the restored file would differ and byte offsets would drift).
// ignoreBOM keeps a leading BOM in the text, so it comes out again.
const decoder = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });

function decodeUtf8(bytes, name, offset) {
  try {
    return decoder.decode(bytes);
  } catch {
    throw new Failure(`${name} is not UTF-8 text (a bad byte sequence at byte ${offset + firstInvalidByte(bytes)})`);
  }
}

// Only on the error path, to say where.
function firstInvalidByte(bytes) {
  for (let i = 0; i < bytes.length;) {
    const lead = bytes[i];
    const length = lead < 0x80 ? 1 : lead >= 0xc2 && lead < 0xe0 ? 2 : lead >= 0xe0 && lead < 0xf0 ? 3 : lead >= 0xf0 && lead < 0xf5 ? 4 : 0;
    if (length === 0) return i;
    const end = i + length;
    if (end > bytes.length) return i;
    try {
      decoder.decode(bytes.subarray(i, end));
    } catch {
      return i;
    }
    i = end;
  }
  return bytes.length;
}

module.exports = { decodeUtf8 };
