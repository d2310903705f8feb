'use strict';

const fs = require('node:fs');
const { Failure } = require('./cli-errors');
const { describeFsError } = require('./fs-error-text');

// JSON.parse quotes the text around a syntax error, and these files hold
// personal data: report only where the error is.
function readJsonFile(file, what) {
  let text;
  try {
    text = fs.readFileSync(file, 'utf8');
  } catch (error) {
    throw new Failure(`cannot read ${what} ${file}: ${describeFsError(error)}`);
  }
  try {
    return JSON.parse(text);
  } catch (error) {
    const match = /at position (\d+)/.exec(error.message);
    throw new Failure(`${what} ${file} is not valid JSON${match ? ` (${lineAndColumn(text, Number(match[1]))})` : ''}`);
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
