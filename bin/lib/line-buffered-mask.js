'use strict';

const fs = require('node:fs');
const { finished } = require('node:stream/promises');
const { Failure } = require('./cli-errors');
const { describeFsError } = require('./fs-error-text');
const { STDIN, nameOf } = require('./inputs');
const { createChunkDecoder, Utf8Failure } = require('../../lib/chunk-decoder');

// Small reads: a file is read as fast as large ones would, and a pipe
// returns what has arrived whatever the size.
const READ_BYTES = 64 * 1024;

function openInput(input) {
  return input.name === STDIN ? process.stdin : fs.createReadStream(input.name, { highWaterMark: READ_BYTES });
}

// Masks each input through the session's mask stream, which hands out each
// line once its line end has come and nothing can still reach across it
// (a term with line breaks, an open private-key block), so a line goes out
// as soon as it is final, and memory holds the longest line, not the
// input. The new mapping entries are logged before the text that uses them.
async function maskLineBuffered({ inputs, anonymizer, session, terms, mappingLog, stdout }) {
  for (const input of inputs) {
    const masking = anonymizer.createMaskStream({ session, customEntities: terms ?? undefined });
    const pieces = [];
    masking.on('data', (piece) => pieces.push(piece));
    let failure = null;
    masking.on('error', (error) => {
      failure ??= maskingFailure(input, error);
    });
    // Whatever the stream has handed out: written before any failure is
    // reported, since it is final.
    const writeOut = async () => {
      while (pieces.length > 0) {
        if (mappingLog) mappingLog.append();
        await stdout.write(pieces.shift());
      }
      if (failure) throw failure;
    };
    const decoder = createChunkDecoder({ fatal: true });
    const source = openInput(input);
    stdout.stopOnFailure(source);
    try {
      for await (const bytes of source) {
        let text;
        let bad = null;
        try {
          text = decoder.write(bytes);
        } catch (error) {
          if (!(error instanceof Utf8Failure)) throw error;
          bad = error;
          text = error.validText; // the lines before the bad bytes still go out
        }
        if (text !== '') await new Promise((resolve) => masking.write(text, resolve));
        await writeOut();
        if (bad) throw notUtf8(input, bad);
      }
      try {
        decoder.end();
      } catch (error) {
        if (error instanceof Utf8Failure) throw notUtf8(input, error);
        throw error;
      }
    } catch (error) {
      if (error.exitStatus) throw error;
      throw new Failure(`cannot read ${nameOf(input)}: ${describeFsError(error)}`);
    } finally {
      if (source !== process.stdin) source.destroy();
    }
    masking.end();
    await finished(masking).catch(() => {}); // its error is `failure`
    await writeOut();
  }
}

function notUtf8(input, failure) {
  return new Failure(`${nameOf(input)} is not UTF-8 text (a bad byte sequence at byte ${failure.offset})`);
}

function maskingFailure(input, error) {
  const code = error && error.code ? ` (${error.code})` : '';
  return new Failure(`cannot mask ${nameOf(input)}${code}: ${error && error.message}`);
}

module.exports = { maskLineBuffered, openInput };
