'use strict';

const { Restorer } = require('../../index.js');
const { UsageError } = require('./cli-errors');
const { parseArgs } = require('./parse-args');
const { RESTORE_HELP } = require('./help');
const { readMappingFile } = require('./mapping-file');
const { STDIN, describeInputs, refuseInputAsOutput, totalSize, inputChunks } = require('./inputs');
const { decodeUtf8 } = require('./utf8');
const { createProgress } = require('./progress-bar');
const { createStdoutWriter } = require('./stdout-writer');
const { chunkBytesFromEnvironment } = require('./settings');

const OPTIONS = {
  mapping: { value: true, short: 'm' },
  quiet: { short: 'q' },
  help: { short: 'h' },
};

async function runRestore(argv) {
  const { options, operands } = parseArgs(argv, OPTIONS, 'restore');
  if (options.help) {
    process.stdout.write(RESTORE_HELP);
    return;
  }
  if (options.mapping === undefined) throw new UsageError('restore needs --mapping FILE', 'restore');
  const chunkBytes = chunkBytesFromEnvironment();
  // Read and compiled once; each input goes through it in pieces, which
  // restore exactly wherever they are cut.
  const restorer = new Restorer(readMappingFile(options.mapping));
  const inputs = describeInputs(operands);
  refuseInputAsOutput(inputs, 1, 'standard output');

  const stdout = createStdoutWriter();
  const progress = createProgress({ stream: process.stderr, quiet: options.quiet, label: 'restoring', total: totalSize(inputs), chunkBytes });
  try {
    let current = null;
    for await (const { input, offset, bytes } of inputChunks(inputs, chunkBytes)) {
      if (current !== null && input !== current) await stdout.write(restorer.end());
      current = input;
      const text = decodeUtf8(bytes, input.name === STDIN ? 'standard input' : input.name, offset);
      await stdout.write(restorer.write(text));
      if (progress) progress.advance(bytes.length);
    }
    await stdout.write(restorer.end());
    await stdout.flush();
  } finally {
    if (progress) progress.clear();
  }
}

module.exports = { runRestore };
