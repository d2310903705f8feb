'use strict';
// Masking a stream through a session, so a value keeps one placeholder
// across lines and chunks, and a value seen earlier is masked wherever it
// occurs later. The engine holds the text that is not yet final (no
// built-in pattern crosses a line end; a term or session value with k line
// breaks keeps k lines back) and masks each piece once; this side decodes
// Buffers. Memory: the longest line plus one chunk (plus k lines).
const { Transform } = require('node:stream');
const { firstInvalidByte } = require('./utf8-errors');

const decoder = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });

// Bytes of `bytes` up to the start of a final sequence that is cut short.
function completeLength(bytes) {
  const n = bytes.length;
  let i = n - 1;
  let continuation = 0;
  while (i >= 0 && continuation < 3 && (bytes[i] & 0xc0) === 0x80) {
    i--;
    continuation++;
  }
  if (i < 0) return n;
  const lead = bytes[i];
  const needs = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
  return needs > n - i ? i : n;
}

function notUtf8(offset, validText = '') {
  const error = new Error(`Input is not UTF-8: a bad byte sequence at byte ${offset}`);
  error.code = 'InvalidArg';
  return { error, validText };
}

function createMaskStream(anonymizer, startSession, sessionHandleOf, internals, options = {}) {
  const { maskStreamCreate, maskStreamWrite, maskStreamEnd } = internals;
  const { customEntities } = options ?? {};
  const session = options?.session ?? startSession(anonymizer);
  const handle = maskStreamCreate(sessionHandleOf(session), customEntities);
  let carry = null; // bytes of a sequence cut at a Buffer's end
  let bytesRead = 0; // bytes decoded before `carry`
  let highSurrogate = ''; // a string chunk's last unit, when a pair may be cut there

  // The engine takes UTF-8, so a surrogate pair is never split between writes.
  function write(text) {
    let whole = highSurrogate + text;
    highSurrogate = '';
    const last = whole.charCodeAt(whole.length - 1);
    if (last >= 0xd800 && last <= 0xdbff) {
      highSurrogate = whole.slice(-1);
      whole = whole.slice(0, -1);
    }
    return maskStreamWrite(handle, whole);
  }

  function decode(chunk) {
    if (typeof chunk === 'string') {
      if (carry !== null) throw notUtf8(bytesRead);
      return chunk;
    }
    const bytes = carry === null ? chunk : Buffer.concat([carry, chunk]);
    const complete = completeLength(bytes);
    let text;
    try {
      text = decoder.decode(bytes.subarray(0, complete));
    } catch {
      const bad = firstInvalidByte(bytes.subarray(0, complete));
      throw notUtf8(bytesRead + bad, decoder.decode(bytes.subarray(0, bad)));
    }
    bytesRead += complete;
    carry = complete === bytes.length ? null : Buffer.from(bytes.subarray(complete));
    return text;
  }

  const stream = new Transform({
    decodeStrings: false,
    transform(chunk, encoding, done) {
      let bad = null;
      try {
        let text;
        try {
          text = decode(chunk);
        } catch (failure) {
          if (failure.error === undefined) throw failure;
          // The lines before the bad bytes still go out.
          bad = failure.error;
          text = failure.validText;
        }
        const out = write(text);
        if (out !== '') this.push(out);
      } catch (error) {
        done(error);
        return;
      }
      done(bad);
    },
    flush(done) {
      let out;
      try {
        if (carry !== null) throw notUtf8(bytesRead).error;
        const held = highSurrogate === '' ? '' : maskStreamWrite(handle, highSurrogate);
        highSurrogate = '';
        out = held + maskStreamEnd(handle);
      } catch (error) {
        done(error);
        return;
      }
      done(null, out === '' ? undefined : out);
    },
  });
  stream.session = session;
  return stream;
}

module.exports = { createMaskStream };
