'use strict';
// createAnonymizer's placeholder options: the style, and the key that
// derives placeholders. The key's bytes are read once, by the engine; a
// KeyObject's are exported into a Buffer the caller zeroes after that.

const { types } = require('node:util');

const { optionError } = require('./option-reader');
const { KEY_BYTES, isSecretKey } = require('./secret-key');

// The engine's numbering of the styles.
const DRAWN = 0;
const NUMBERED = 1;
const DERIVED = 2;

const KEY_MESSAGE = `options.placeholderKey must be a ${KEY_BYTES}-byte Buffer or Uint8Array, or a secret KeyObject of ${KEY_BYTES} bytes`;

function readKey(value) {
  if (!isSecretKey(value)) throw optionError(KEY_MESSAGE);
  return types.isUint8Array(value) ? { key: value, keyIsCopy: false } : { key: value.export(), keyIsCopy: true };
}

function readPlaceholderOptions(style, key) {
  if (style !== undefined && style !== 'random' && style !== 'numbered') {
    throw optionError("options.placeholders must be 'random' or 'numbered'");
  }
  if (key === undefined) {
    return { style: style === 'numbered' ? NUMBERED : DRAWN, key: null, keyIsCopy: false };
  }
  if (style === 'numbered') {
    throw optionError("options.placeholders 'numbered' and options.placeholderKey cannot be used together");
  }
  return { style: DERIVED, ...readKey(key) };
}

module.exports = { readPlaceholderOptions };
