'use strict';

const { Failure } = require('./cli-errors');
const { describeFsError } = require('./fs-error-text');
const { decodeUtf8 } = require('./utf8');
const { jsonErrorPosition } = require('./json-error-position');
const { inputLines } = require('./input-lines');
const { nameOf } = require('./inputs');
const { openInput } = require('./line-buffered-mask');

const INVALID_LINE_RULES = ['error', 'text', 'skip'];

// NDJSON: each line a JSON document whose string values are masked through
// the session (one placeholder per value across lines) and written back as
// one line. The lines a read completed go out together: they all arrived
// at once, so nothing waits longer for it. A line that is not JSON is an
// error, masked as text, or dropped, by `invalid`; a blank line stays blank.
async function maskJsonLines({ inputs, session, terms, invalid, mappingLog, stdout, quiet }) {
  const jsonOptions = terms ? { customEntities: terms } : undefined;
  let skipped = 0;
  for (const input of inputs) {
    const name = nameOf(input);
    const source = openInput(input);
    stdout.stopOnFailure(source);
    try {
      for await (const lines of inputLines(source)) {
        let out = '';
        let failure = null;
        for (const { bytes, offset, number } of lines) {
          try {
            const line = decodeUtf8(bytes, name, offset);
            if (line.trim() === '') {
              out += `${line}\n`;
              continue;
            }
            let document;
            try {
              document = JSON.parse(line);
            } catch {
              if (invalid === 'error') throw notJsonLine(name, number, line);
              if (invalid === 'skip') skipped++;
              else out += `${masked(() => session.anonymizeText(line, terms), name, number)}\n`;
              continue;
            }
            const { value } = masked(() => session.anonymizeJson(document, jsonOptions), name, number);
            out += `${JSON.stringify(value)}\n`;
          } catch (error) {
            failure = error; // the lines before it still go out, with their mapping
            break;
          }
        }
        if (mappingLog) mappingLog.append();
        if (out !== '') await stdout.write(out);
        if (failure) throw failure;
      }
    } catch (error) {
      if (error.exitStatus) throw error;
      throw new Failure(`cannot read ${name}: ${describeFsError(error)}`);
    } finally {
      if (source !== process.stdin) source.destroy();
    }
  }
  if (skipped > 0 && !quiet) {
    process.stderr.write(`textveil: skipped ${skipped} ${skipped === 1 ? 'line that is' : 'lines that are'} not JSON\n`);
  }
}

function notJsonLine(name, number, line) {
  const position = jsonErrorPosition(line);
  const where = position === null ? '' : ` (column ${position + 1})`;
  return new Failure(`${name} line ${number} is not JSON${where}; ` +
    'use --json-invalid=text to mask such lines as text, or --json-invalid=skip to drop them');
}

// The module's messages name no content; say which line.
function masked(step, name, number) {
  try {
    return step();
  } catch (error) {
    const code = error && error.code ? ` (${error.code})` : '';
    throw new Failure(`cannot mask ${name} line ${number}${code}: ${error && error.message}`);
  }
}

module.exports = { maskJsonLines, INVALID_LINE_RULES };
