'use strict';
// Masking a stream line by line through a session, so a value keeps one
// placeholder across lines and chunks, and a value seen earlier is masked
// wherever it occurs later. No built-in pattern crosses a line end, so a
// run of complete lines masks alone; when a custom term holds k line
// breaks, the lines are masked k lines behind the input, at a line end that
// no entity crosses. Memory: the longest line plus one chunk (plus the k
// lines of such terms).
const { Transform } = require('node:stream');
const { toStringOffsets } = require('./string-offsets');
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

function lineBreaksInTerms(customEntities) {
  let most = 0;
  if (customEntities === null || typeof customEntities !== 'object') return 0;
  for (const terms of Object.values(customEntities)) {
    if (!Array.isArray(terms)) continue;
    for (const term of terms) {
      if (typeof term === 'string') most = Math.max(most, term.split('\n').length - 1);
    }
  }
  return most;
}

function createMaskStream(anonymizer, startSession, options = {}) {
  const { customEntities } = options ?? {};
  const session = options?.session ?? startSession(anonymizer);
  const linesBehind = lineBreaksInTerms(customEntities);
  let pending = '';
  let carry = null; // bytes of a sequence cut at a Buffer's end
  let bytesRead = 0; // bytes decoded before `carry`

  const mask = (text) => session.anonymizeText(text, customEntities);

  // The end of the lines that can be masked now: past the last line break,
  // or, for multi-line terms, k line breaks before it at a line end that no
  // entity crosses.
  function cutPoint() {
    const last = pending.lastIndexOf('\n');
    if (last < 0) return 0;
    const lines = pending.slice(0, last + 1);
    if (linesBehind === 0) return lines.length;
    const { entities } = session.anonymizeWithCustom(lines, customEntities);
    const spans = toStringOffsets(lines, entities);
    let cut = lines.length;
    for (let behind = 0; behind < linesBehind && cut > 0; behind++) cut = lines.lastIndexOf('\n', cut - 2) + 1;
    while (cut > 0 && spans.some(({ start, end }) => start < cut && cut < end)) {
      cut = lines.lastIndexOf('\n', cut - 2) + 1;
    }
    return cut;
  }

  function maskCompleteLines() {
    const cut = cutPoint();
    if (cut === 0) return '';
    const out = mask(pending.slice(0, cut));
    pending = pending.slice(cut);
    return out;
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
        try {
          pending += decode(chunk);
        } catch (failure) {
          if (failure.error === undefined) throw failure;
          // The lines before the bad bytes still go out.
          bad = failure.error;
          pending += failure.validText;
        }
        const out = maskCompleteLines();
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
        out = pending === '' ? '' : mask(pending);
        pending = '';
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
