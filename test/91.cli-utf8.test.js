'use strict';

// The command-line tool's UTF-8 check names the first bad byte: the text
// before it decodes, and decoding fails as soon as that byte is included
// with what follows it.

const test = require('node:test');
const assert = require('node:assert/strict');

const { decodeUtf8 } = require('../bin/lib/utf8');
const { mulberry32 } = require('./support/mulberry32.cjs');

const strict = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });
const decodes = (bytes) => {
  try {
    strict.decode(bytes);
    return true;
  } catch {
    return false;
  }
};

const PIECES = ['61', 'c3a9', 'e282ac', 'f09f9880', 'c3', 'e282', 'c0af', 'eda080', 'f4908080', 'ff', '80', 'efbbbf', '0a'];

test('the reported byte is the first one that cannot start a well-formed sequence', () => {
  const rng = mulberry32(5);
  for (let i = 0; i < 5000; i++) {
    let hex = '';
    const count = Math.floor(rng() * 8);
    for (let k = 0; k < count; k++) hex += PIECES[Math.floor(rng() * PIECES.length)];
    const bytes = Buffer.from(hex, 'hex');
    let message = null;
    try {
      decodeUtf8(bytes, 'f', 100);
    } catch (error) {
      message = error.message;
    }
    if (decodes(bytes)) {
      assert.equal(message, null, hex);
      continue;
    }
    const at = Number(/at byte (\d+)\)/.exec(message)[1]) - 100;
    assert.ok(decodes(bytes.subarray(0, at)), `${hex}: the text before byte ${at} decodes`);
    assert.ok(!decodes(bytes.subarray(at, Math.min(bytes.length, at + 4))), `${hex}: byte ${at} starts a bad sequence`);
  }
});
