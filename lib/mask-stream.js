'use strict';
// Masking a stream through a session, so a value keeps one placeholder
// across lines and chunks, and a value seen earlier is masked wherever it
// occurs later. The engine holds the text that is not yet final (no
// built-in pattern crosses a line end; a term or session value with k line
// breaks keeps k lines back) and masks each piece once; this side decodes
// Buffers. Memory: the longest line plus one chunk (plus k lines).
const { Transform } = require('node:stream');
const { createChunkDecoder, Utf8Failure } = require('./chunk-decoder');
const { createSurrogatePairHolder } = require('./surrogate-pair-holder');

function notUtf8(failure) {
  const error = new Error(`Input is not UTF-8: a bad byte sequence at byte ${failure.offset}`);
  error.code = 'InvalidArg';
  return error;
}

function createMaskStream(anonymizer, startSession, sessionHandleOf, internals, options = {}) {
  const { maskStreamCreate, maskStreamWrite, maskStreamEnd } = internals;
  const { customEntities } = options ?? {};
  const session = options?.session ?? startSession(anonymizer);
  const handle = maskStreamCreate(sessionHandleOf(session), customEntities);
  const decoder = createChunkDecoder({ fatal: true });
  const pairs = createSurrogatePairHolder();
  const write = (text) => maskStreamWrite(handle, pairs.take(text));

  const stream = new Transform({
    decodeStrings: false,
    transform(chunk, encoding, done) {
      let bad = null;
      try {
        let text;
        try {
          text = decoder.write(chunk);
        } catch (failure) {
          if (!(failure instanceof Utf8Failure)) throw failure;
          // The lines before the bad bytes still go out.
          bad = notUtf8(failure);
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
        decoder.end();
        const held = pairs.rest();
        out = (held === '' ? '' : maskStreamWrite(handle, held)) + maskStreamEnd(handle);
      } catch (error) {
        done(error instanceof Utf8Failure ? notUtf8(error) : error);
        return;
      }
      done(null, out === '' ? undefined : out);
    },
  });
  stream.session = session;
  return stream;
}

module.exports = { createMaskStream };
