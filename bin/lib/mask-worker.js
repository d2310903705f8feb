'use strict';

const { parentPort, workerData } = require('node:worker_threads');
const { createChunkMasker } = require('./mask-text');

const mask = createChunkMasker(workerData.detection, workerData.terms);

parentPort.on('message', ({ id, text }) => {
  try {
    parentPort.postMessage({ id, result: mask(text, workerData.withEntities) });
  } catch (error) {
    // The module's messages never quote the text; pass on code and message.
    parentPort.postMessage({ id, error: { code: error && error.code, message: String(error && error.message) } });
  }
});
