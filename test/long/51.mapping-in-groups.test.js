'use strict';

// A mapping whose values join past what one V8 string holds crosses in
// groups. Out of `npm test` for its seconds and its gigabyte of memory;
// `npm run test:ci` runs it.

const test = require('node:test');
const assert = require('node:assert/strict');

const { Anonymizer, Restorer } = require('textveil');

test('values longer together than one string restore whole', () => {
  const size = 270_000_000;  // two of them pass V8's longest string, 2^29 - 24 units
  const mapping = { A: 'a'.repeat(size), B: `é${'b'.repeat(size)}` };
  const restored = new Anonymizer([]).deanonymize('<A>', mapping);
  assert.equal(restored.length, size + 2);
  assert.equal(restored.slice(size), 'a>');
  const value = new Restorer(mapping).restore('B');
  assert.equal(value.length, size + 1);
  assert.equal(value.slice(0, 2), 'éb');
});
