'use strict';

const { Anonymizer } = require('../../index.js');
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
  let chunkBytes = chunkBytesFromEnvironment();
  const mapping = readMappingFile(options.mapping);
  // Mask never writes such keys, but a hand-made mapping may hold them, and
  // a chunk boundary would split them.
  if (Object.keys(mapping).some((placeholder) => placeholder.includes('\n'))) chunkBytes = Infinity;
  const inputs = describeInputs(operands);
  refuseInputAsOutput(inputs, 1, 'standard output');

  const anonymizer = new Anonymizer([]);
  const stdout = createStdoutWriter();
  const progress = createProgress({ stream: process.stderr, quiet: options.quiet, label: 'restoring', total: totalSize(inputs), chunkBytes });
  try {
    for await (const { input, offset, bytes } of inputChunks(inputs, chunkBytes)) {
      const text = decodeUtf8(bytes, input.name === STDIN ? 'standard input' : input.name, offset);
      await stdout.write(anonymizer.deanonymize(text, mapping));
      if (progress) progress.advance(bytes.length);
    }
    await stdout.flush();
  } finally {
    if (progress) progress.clear();
  }
}

module.exports = { runRestore };
