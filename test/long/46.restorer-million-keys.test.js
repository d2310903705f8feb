'use strict';

// A restorer at the scale of a large masking run. Out of `npm test` for its
// seconds of building the mapping; `npm run test:ci` runs it.

const test = require('node:test');
const assert = require('node:assert/strict');

const { Restorer } = require('textveil');
const { mulberry32 } = require('../support/mulberry32.cjs');
const { writeInPieces } = require('../support/write-in-pieces.cjs');

test('a restorer with a million keys restores a text in pieces', () => {
  const mapping = {};
  for (let i = 0; i < 1_000_000; i++) mapping[`K_${i.toString(16).padStart(32, '0')}`] = `v${i}`;
  const restorer = new Restorer(mapping);
  const text = `a K_${(999_999).toString(16).padStart(32, '0')} b K_${'0'.repeat(32)}`;
  assert.equal(restorer.restore(text), 'a v999999 b v0');
  assert.equal(writeInPieces(restorer, text, mulberry32(1)), 'a v999999 b v0');
});
