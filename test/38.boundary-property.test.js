'use strict';

// The conversions at the boundary, on random texts over every plane: each
// entity's UTF-8 bytes of the input decode to its value, the round trip
// gives the text back (lone surrogates read as U+FFFD), and no value is
// left outside placeholders.

const test = require('node:test');
const assert = require('node:assert/strict');

const { Anonymizer } = require('textveil');
const { mulberry32 } = require('./support/mulberry32.cjs');

const ALL_TYPES = ['email', 'phone', 'ssn', 'credit_card', 'ip_address', 'url'];

const UNITS = [
  'a', 'Z', '1', '5', ' ', '-', '.', '@', '_', '\n', '\u0000', 'é', 'ß', 'e\u0301', '\u0663', '\u00a0',
  '中', '😀', '👩‍👩‍👧', '𝟎', '\ud800', '\udfff', '\ufffd', 'jane@example.com', '555-123-4567',
  '123-45-6789', '4111 1111 1111 1111', '10.0.0.1', 'https://ex.org/😀', 'Ann', '😀Ann',
];

function randomText(rng) {
  let text = '';
  const count = Math.floor(rng() * 40);
  for (let i = 0; i < count; i++) text += UNITS[Math.floor(rng() * UNITS.length)];
  return text;
}

// Terms cut from the text at code point boundaries, so they occur.
function termsFrom(rng, text) {
  const points = [...text];
  const terms = [];
  for (let i = 0; i < 3 && points.length > 0; i++) {
    const start = Math.floor(rng() * points.length);
    const length = 1 + Math.floor(rng() * 4);
    const term = points.slice(start, start + length).join('');
    if (term.trim() !== '') terms.push(term);
  }
  return terms;
}

test('entities, round trips and masking hold at the boundary on random texts over every plane', () => {
  const anonymizer = new Anonymizer(ALL_TYPES);
  const rng = mulberry32(20261221);
  for (let i = 0; i < 3000; i++) {
    const text = randomText(rng);
    const custom = { name: termsFrom(rng, text) };
    const result = anonymizer.anonymizeWithCustom(text, custom);
    const bytes = Buffer.from(text, 'utf8');
    for (const e of result.entities) {
      assert.equal(bytes.subarray(e.start, e.end).toString('utf8'), e.value, JSON.stringify(text));
    }
    assert.equal(anonymizer.deanonymize(result.anonymizedText, result.mapping), text.toWellFormed(), JSON.stringify(text));
    let outside = result.anonymizedText;
    for (const placeholder of Object.keys(result.mapping)) outside = outside.split(placeholder).join('\u0001');
    for (const value of Object.values(result.mapping)) {
      assert.ok(!outside.includes(value), `${JSON.stringify(value)} left in the clear in ${JSON.stringify(text)}`);
    }
  }
});
