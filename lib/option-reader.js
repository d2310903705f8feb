'use strict';
// Reading a caller's options object: own enumerable properties, each read
// once (a getter runs once, a Proxy trap is met once), and an unknown name
// refused, as a misspelt option would otherwise be ignored.

function codedError(code, message) {
  const error = new Error(message);
  error.code = code;
  return error;
}

const optionError = (message) => codedError('InvalidArg', message);

function isObject(value) {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function readOwn(value, where, known) {
  const read = { __proto__: null };
  for (const key of Object.keys(value)) {
    if (!known.includes(key)) throw optionError(`${where} has no option named ${JSON.stringify(key)}`);
    read[key] = value[key];
  }
  return read;
}

function readStrings(value, where) {
  if (!Array.isArray(value)) throw optionError(`${where} must be an array of strings`);
  const out = [];
  for (let i = 0; i < value.length; i += 1) {
    const item = value[i];
    if (typeof item !== 'string') throw optionError(`${where}[${i}] must be a string`);
    out.push(item);
  }
  return out;
}

function readBoolean(value, where) {
  if (value === undefined) return false;
  if (typeof value !== 'boolean') throw optionError(`${where} must be a boolean`);
  return value;
}

module.exports = { codedError, optionError, isObject, readOwn, readStrings, readBoolean };
