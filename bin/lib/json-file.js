'use strict';

const fs = require('node:fs');
const { Failure } = require('./cli-errors');
const { describeFsError } = require('./fs-error-text');
const { jsonErrorPosition } = require('./json-error-position');

// JSON.parse quotes the text around a syntax error, and these files hold
// personal data: report only where the error is, found by our own scan
// (Node 20's message has no position).
function readJsonFile(file, what) {
  let text;
  try {
    text = fs.readFileSync(file, 'utf8');
  } catch (error) {
    throw new Failure(`cannot read ${what} ${file}: ${describeFsError(error)}`);
  }
  try {
    return JSON.parse(text);
  } catch {
    const position = jsonErrorPosition(text);
    throw new Failure(`${what} ${file} is not valid JSON${position === null ? '' : ` (${lineAndColumn(text, position)})`}`);
  }
}

function lineAndColumn(text, position) {
  const before = text.slice(0, position);
  const line = before.split('\n').length;
  return `line ${line}, column ${position - before.lastIndexOf('\n')}`;
}

function isPlainObject(value) {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

module.exports = { readJsonFile, isPlainObject };
