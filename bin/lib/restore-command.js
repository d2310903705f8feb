'use strict';

const { Restorer } = require('../../index.js');
const { Failure, UsageError } = require('./cli-errors');
const { parseCommandArgs } = require('./parse-args');
const { RESTORE_HELP } = require('./help');
const { readMappingFile } = require('./mapping-file');
const { nameOf, describeInputs, refuseInputAsOutput, totalSize, inputChunks } = require('./inputs');
const { decodeUtf8 } = require('./utf8');
const { createProgress } = require('./progress-bar');
const { createStdoutWriter } = require('./stdout-writer');
const { chunkBytesFromEnvironment } = require('./settings');
const { readKeyOption } = require('./key-file');

async function runRestore(argv) {
  const parsed = parseCommandArgs(argv, 'restore', { json: {}, 'key-file': { value: true } }, RESTORE_HELP);
  if (parsed === null) return;
  const { options, operands } = parsed;
  if (options.mapping === undefined) throw new UsageError('restore needs --mapping FILE', 'restore');
  const chunkBytes = chunkBytesFromEnvironment();
  // Read and compiled once; each input goes through it in pieces, which
  // restore exactly wherever they are cut. In JSON text (what `mask
  // --json` writes) each value is written as a JSON string's body, so a
  // value holding a quote or a backslash keeps the record valid.
  const key = readKeyOption(options);
  const restorer = new Restorer(readMappingFile(options.mapping, key), options.json ? { escape: 'json' } : undefined);
  const inputs = describeInputs(operands);
  refuseInputAsOutput(inputs, 1, 'standard output');

  const stdout = createStdoutWriter();
  const progress = createProgress({ stream: process.stderr, quiet: options.quiet, label: 'restoring', total: totalSize(inputs), chunkBytes });
  try {
    let current = null;
    for await (const { input, offset, bytes } of inputChunks(inputs, chunkBytes)) {
      if (current !== null && input !== current) await stdout.write(restoring(current, () => restorer.end()));
      current = input;
      const text = decodeUtf8(bytes, nameOf(input), offset);
      await stdout.write(restoring(input, () => restorer.write(text)));
      if (progress) progress.advance(bytes.length);
    }
    if (current !== null) await stdout.write(restoring(current, () => restorer.end()));
    await stdout.flush();
  } finally {
    if (progress) progress.clear();
  }
}

// The module's errors name no content ("Output too large: ..."); say which input.
function restoring(input, step) {
  try {
    return step();
  } catch (error) {
    const code = error && error.code ? ` (${error.code})` : '';
    throw new Failure(`cannot restore ${nameOf(input)}${code}: ${error && error.message}`);
  }
}

module.exports = { runRestore };
