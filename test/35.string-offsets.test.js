'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');

const { Anonymizer, toStringOffsets } = require('textveil');

const anonymizer = new Anonymizer(['email', 'phone', 'url']);

test('string offsets slice out each entity value', () => {
  const texts = [
    'plain jane@example.com and 555-123-4567',
    'café 😀 jane@example.com, ü 555-123-4567 😀',
    'e\u0301\u0301 jane@example.com e\u0301',                 // combining marks
    '👩‍👩‍👧 https://example.org/😀 😀😀 bob@example.com',  // joiners, astral inside a value
    '\ud800 lone 555-123-4567 \udfff tail bob@example.com',    // lone surrogates read as U+FFFD
    '\ud83d\ude00\ud83d bob@example.com \ude00',               // a pair, then halves of one
  ];
  for (const text of texts) {
    const { entities } = anonymizer.anonymize(text);
    assert.ok(entities.length > 0, text);
    const offsets = toStringOffsets(text, entities);
    assert.equal(offsets.length, entities.length);
    offsets.forEach(({ start, end }, i) => {
      assert.equal(text.slice(start, end), entities[i].value, text);
    });
  }
});

test('lone surrogates count as the three bytes of U+FFFD', () => {
  const text = '\ud800x bob@example.com';
  const [entity] = anonymizer.anonymize(text).entities;
  assert.equal(entity.start, 5); // U+FFFD, "x", " "
  assert.deepEqual(toStringOffsets(text, [entity]), [{ start: 3, end: 18 }]);
});

test('entities in any order, and errors for offsets that are not character boundaries', () => {
  const text = 'é bob@example.com 555-123-4567';
  const { entities } = anonymizer.anonymize(text);
  const reversed = toStringOffsets(text, [...entities].reverse());
  assert.deepEqual(reversed, toStringOffsets(text, entities).reverse());
  assert.deepEqual(toStringOffsets(text, []), []);
  assert.throws(() => toStringOffsets(text, [{ start: 1, end: 2 }]), /inside a character/);
  assert.throws(() => toStringOffsets(text, [{ start: 0, end: 99 }]), /past the end/);
  assert.throws(() => toStringOffsets(text, [{ start: -1, end: 2 }]), TypeError);
  assert.throws(() => toStringOffsets(42, []), TypeError);
});
