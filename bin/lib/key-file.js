'use strict';

const fs = require('node:fs');
const { Failure } = require('./cli-errors');
const { describeFsError } = require('./fs-error-text');

const { KEY_BYTES } = require('../../lib/secret-key');
const HEX_KEY = /^[0-9a-fA-F]{64}$/;

// --key-file: 32 raw bytes, or 64 hex digits with an optional line break
// (what `openssl rand -hex 32 > FILE` writes). A key anyone else on the
// machine may read derives every placeholder and opens every sealed mapping,
// so such a file is refused before it is read, as ssh refuses a private key.
function readKeyFile(file) {
  let descriptor;
  try {
    descriptor = fs.openSync(file, 'r');
  } catch (error) {
    throw new Failure(`cannot read key file ${file}: ${describeFsError(error)}`);
  }
  try {
    const stat = fs.fstatSync(descriptor);
    if (!stat.isFile()) throw new Failure(`key file ${file} is not a regular file`);
    if ((stat.mode & 0o077) !== 0) {
      const mode = (stat.mode & 0o777).toString(8).padStart(4, '0');
      throw new Failure(`key file ${file} is open to other users (mode ${mode}): chmod 600 ${file}`);
    }
    // Read through the descriptor checked above, so a file swapped in
    // between is never the one read.
    const bytes = fs.readFileSync(descriptor);
    return keyFromBytes(bytes, file);
  } finally {
    fs.closeSync(descriptor);
  }
}

function keyFromBytes(bytes, file) {
  if (bytes.length === KEY_BYTES) return bytes;
  let end = bytes.length;
  if (end > 0 && bytes[end - 1] === 0x0a) end--;
  if (end > 0 && bytes[end - 1] === 0x0d) end--;
  const text = end === 2 * KEY_BYTES ? bytes.subarray(0, end).toString('latin1') : '';
  bytes.fill(0);
  if (!HEX_KEY.test(text)) throw new Failure(`key file ${file} must hold 32 raw bytes or 64 hex digits`);
  return Buffer.from(text, 'hex');
}

// --key-file as both commands take it: its key, or undefined without it.
function readKeyOption(options) {
  return options['key-file'] === undefined ? undefined : readKeyFile(options['key-file']);
}

module.exports = { readKeyFile, readKeyOption };
