'use strict';
// The keys the package takes, for deriving placeholders and for sealing
// mappings alike: 32 bytes, as a Buffer or Uint8Array or a secret KeyObject.

const { KeyObject } = require('node:crypto');
const { types } = require('node:util');

const KEY_BYTES = 32;

function isSecretKey(value) {
  if (value instanceof KeyObject) return value.type === 'secret' && value.symmetricKeySize === KEY_BYTES;
  return types.isUint8Array(value) && value.byteLength === KEY_BYTES;
}

module.exports = { KEY_BYTES, isSecretKey };
