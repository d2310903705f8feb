'use strict';

const fs = require('node:fs');
const { Failure } = require('./cli-errors');
const { describeFsError } = require('./fs-error-text');
const { decodeUtf8 } = require('./utf8');
const { jsonErrorPosition } = require('./json-error-position');

// JSON.parse quotes the text around a syntax error, and these files hold
// personal data: report only where the error is, found by our own scan
// (Node 20's message has no position). Returns { value, text }.
function readJsonFile(file, what) {
  const text = readUtf8File(file, what);
  try {
    return { value: JSON.parse(text), text };
  } catch {
    throw notJson(file, what, text);
  }
}

// The error for a text that JSON.parse refused; `firstLine` numbers its
// lines when the text is one line of a larger file.
function notJson(file, what, text, firstLine = 1) {
  const position = jsonErrorPosition(text);
  return new Failure(`${what} ${file} is not valid JSON${position === null ? '' : ` (${lineAndColumn(text, position, firstLine)})`}`);
}

function readUtf8File(file, what) {
  let bytes;
  try {
    bytes = fs.readFileSync(file);
  } catch (error) {
    throw new Failure(`cannot read ${what} ${file}: ${describeFsError(error)}`);
  }
  // Strictly, as the inputs are read: a Latin-1 "Müller" would otherwise
  // become U+FFFD, match nothing, and leave the name in the clear. A leading
  // byte order mark is allowed.
  const hasBom = bytes.length >= 3 && bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf;
  return decodeUtf8(hasBom ? bytes.subarray(3) : bytes, `${what} ${file}`, hasBom ? 3 : 0);
}

function lineAndColumn(text, position, firstLine = 1) {
  const before = text.slice(0, position);
  const line = before.split('\n').length + firstLine - 1;
  return `line ${line}, column ${position - before.lastIndexOf('\n')}`;
}

function isPlainObject(value) {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

module.exports = { readJsonFile, readUtf8File, notJson, isPlainObject };
