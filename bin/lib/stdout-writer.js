'use strict';

const { once } = require('node:events');
const { Failure } = require('./cli-errors');

// Writes with back-pressure, so a slow reader holds the input back instead
// of the masked text piling up in memory; a closed pipe ends the run.
function createStdoutWriter(stream = process.stdout) {
  let failure = null;
  let source = null;
  stream.on('error', (error) => {
    failure = new Failure(
      error.code === 'EPIPE' ? 'standard output was closed before the end' : `cannot write standard output: ${error.code}`,
    );
    // A line-buffered run may be waiting for input that never ends.
    if (source) source.destroy(failure);
  });
  return {
    // The input to stop when standard output fails.
    stopOnFailure(input) {
      source = input;
      if (failure && input) input.destroy(failure);
    },
    async write(text) {
      if (failure) throw failure;
      if (!stream.write(text)) {
        // once() rejects on 'error', which the listener above has turned into a failure.
        await once(stream, 'drain').catch(() => {});
        if (failure) throw failure;
      }
    },
    async flush() {
      await new Promise((resolve) => stream.write('', () => resolve()));
      if (failure) throw failure;
    },
  };
}

module.exports = { createStdoutWriter };
