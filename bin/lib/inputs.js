'use strict';

const fs = require('node:fs');
const { Failure } = require('./cli-errors');
const { describeFsError } = require('./fs-error-text');
const { lineChunks } = require('./line-chunks');

const STDIN = '-';

// Every named file is checked before anything is written, so a typo in the
// last name does not leave half an output behind.
// How messages name an input.
function nameOf(input) {
  return input.name === STDIN ? 'standard input' : input.name;
}

function describeInputs(operands) {
  const names = operands.length > 0 ? operands : [STDIN];
  return names.map((name) => {
    if (name === STDIN) {
      const stat = stdinStat();
      return { name, size: stat?.isFile() ? stat.size : undefined, file: fileIdentity(stat) };
    }
    let stat;
    try {
      stat = fs.statSync(name);
      fs.accessSync(name, fs.constants.R_OK);
    } catch (error) {
      throw new Failure(`cannot read ${name}: ${describeFsError(error)}`);
    }
    if (stat.isDirectory()) throw new Failure(`cannot read ${name}: is a directory`);
    return { name, size: stat.isFile() ? stat.size : undefined, file: fileIdentity(stat) };
  });
}

function stdinStat() {
  try {
    return fs.fstatSync(0);
  } catch {
    return undefined;
  }
}

// A regular file by device and inode, as cat compares them.
function fileIdentity(stat) {
  return stat?.isFile() ? `${stat.dev}:${stat.ino}` : undefined;
}

// Writing into a file that is also read would grow it for ever (`mask f >> f`)
// or replace the input: refused before anything is read. `where` is a path,
// or the file descriptor of standard output.
function refuseInputAsOutput(inputs, where, what) {
  let stat;
  try {
    stat = typeof where === 'number' ? fs.fstatSync(where) : fs.statSync(where);
  } catch {
    return; // nothing there yet, or nothing to compare
  }
  const identity = fileIdentity(stat);
  const input = identity && inputs.find((i) => i.file === identity);
  if (input) {
    const name = nameOf(input);
    throw new Failure(`${what} is the input file ${name}`);
  }
}

function totalSize(inputs) {
  return inputs.every((input) => input.size !== undefined)
    ? inputs.reduce((sum, input) => sum + input.size, 0)
    : undefined;
}

// Reads are large whatever the chunk size: a small TEXTVEIL_CHUNK_BYTES
// makes small chunks, not one read(2) per byte.
const READ_BYTES = 1 << 20;

// Yields { input, offset, bytes } over all inputs in order; no chunk cuts a
// value of `multiLineShapes` (see line-chunks.js).
async function* inputChunks(inputs, chunkBytes, multiLineShapes = []) {
  for (const input of inputs) {
    const stream = input.name === STDIN
      ? process.stdin
      : fs.createReadStream(input.name, { highWaterMark: READ_BYTES });
    try {
      for await (const chunk of lineChunks(stream, chunkBytes, multiLineShapes)) yield { input, ...chunk };
    } catch (error) {
      if (error.exitStatus) throw error;
      throw new Failure(`cannot read ${nameOf(input)}: ${describeFsError(error)}`);
    }
  }
}

module.exports = { STDIN, nameOf, describeInputs, refuseInputAsOutput, totalSize, inputChunks };
