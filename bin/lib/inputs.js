'use strict';

const fs = require('node:fs');
const { Failure } = require('./cli-errors');
const { describeFsError } = require('./fs-error-text');
const { lineChunks } = require('./line-chunks');

const STDIN = '-';

// Every named file is checked before anything is written, so a typo in the
// last name does not leave half an output behind.
function describeInputs(operands) {
  const names = operands.length > 0 ? operands : [STDIN];
  return names.map((name) => {
    if (name === STDIN) return { name, size: stdinSize() };
    let stat;
    try {
      stat = fs.statSync(name);
      fs.accessSync(name, fs.constants.R_OK);
    } catch (error) {
      throw new Failure(`cannot read ${name}: ${describeFsError(error)}`);
    }
    if (stat.isDirectory()) throw new Failure(`cannot read ${name}: is a directory`);
    return { name, size: stat.isFile() ? stat.size : undefined };
  });
}

function stdinSize() {
  try {
    const stat = fs.fstatSync(0);
    return stat.isFile() ? stat.size : undefined;
  } catch {
    return undefined;
  }
}

function totalSize(inputs) {
  return inputs.every((input) => input.size !== undefined)
    ? inputs.reduce((sum, input) => sum + input.size, 0)
    : undefined;
}

// Yields { input, offset, bytes } over all inputs in order.
async function* inputChunks(inputs, chunkBytes) {
  for (const input of inputs) {
    const stream = input.name === STDIN
      ? process.stdin
      : fs.createReadStream(input.name, { highWaterMark: Math.min(chunkBytes, 1 << 20) });
    try {
      for await (const chunk of lineChunks(stream, chunkBytes)) yield { input, ...chunk };
    } catch (error) {
      if (error.exitStatus) throw error;
      throw new Failure(`cannot read ${input.name === STDIN ? 'standard input' : input.name}: ${describeFsError(error)}`);
    }
  }
}

module.exports = { STDIN, describeInputs, totalSize, inputChunks };
