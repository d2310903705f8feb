'use strict';
// Text from a run of string and Buffer chunks, where a Buffer may end inside
// a UTF-8 sequence that the next Buffer completes.
const { StringDecoder } = require('node:string_decoder');
const { firstInvalidByte } = require('./utf8-errors');

// What a fatal decoder throws: where the first bad sequence starts, counted
// in bytes of all the Buffers so far, and the text of the bytes before it.
class Utf8Failure {
  constructor(offset, validText) {
    this.offset = offset;
    this.validText = validText;
  }
}

const NO_BYTES = Buffer.alloc(0);

function fatalDecoder() {
  const decoder = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });
  let decoded = 0; // bytes given out as text
  // The bytes after those, a sequence cut short, kept only to say where a
  // bad sequence starts and what came before it.
  let held = NO_BYTES;

  return {
    // A string cannot complete a sequence a Buffer left cut.
    write(chunk) {
      if (typeof chunk === 'string') {
        if (held.length !== 0) throw new Utf8Failure(decoded, '');
        return chunk;
      }
      let text;
      try {
        text = decoder.decode(chunk, { stream: true });
      } catch {
        const bytes = Buffer.concat([held, chunk]);
        const bad = firstInvalidByte(bytes);
        throw new Utf8Failure(decoded + bad, bytes.toString('utf8', 0, bad));
      }
      // The text is exact, so its UTF-8 length is what the decoder used up.
      const seen = decoded + held.length + chunk.length;
      decoded += Buffer.byteLength(text);
      const cut = seen - decoded;
      if (cut === 0) held = NO_BYTES;
      else if (cut > chunk.length) held = Buffer.concat([held, chunk]);
      else held = Buffer.from(chunk.subarray(chunk.length - cut));
      return text;
    },
    // No text is ever left; this only throws when a sequence was left cut.
    end() {
      if (held.length !== 0) throw new Utf8Failure(decoded, '');
      return '';
    },
  };
}

function replacingDecoder() {
  const decoder = new StringDecoder('utf8');
  return {
    // A string chunk ends the sequence a Buffer left cut: its U+FFFD goes
    // out first, or the string would overtake the held bytes.
    write: (chunk) => (typeof chunk === 'string' ? decoder.end() + chunk : decoder.write(chunk)),
    end: () => decoder.end(),
  };
}

// Fatal: bad bytes throw a Utf8Failure. Otherwise each bad sequence is U+FFFD.
function createChunkDecoder({ fatal }) {
  return fatal ? fatalDecoder() : replacingDecoder();
}

module.exports = { createChunkDecoder, Utf8Failure };
