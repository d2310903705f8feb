'use strict';

// The command-line tool's scan of a JSON object's member names, which finds
// the names JSON.parse would silently merge: on random objects with nested
// values, escapes, odd spacing and repeated names, it lists every name as
// written, in order.

const test = require('node:test');
const assert = require('node:assert/strict');

const { topLevelNames, repeatedTopLevelName } = require('../bin/lib/json-object-keys');
const { mulberry32 } = require('./support/mulberry32.cjs');

const NAME_UNITS = ['a', 'B', '_', ' ', '"', '\\', '/', '{', '}', '[', ']', ',', ':', 'é', '😀', '\u0000', '\n'];

function randomValue(rng, depth) {
  const r = rng();
  if (depth > 2 || r < 0.3) return [null, true, false, 0, -1.5e3, 'x,}]"', ''][Math.floor(rng() * 7)];
  if (r < 0.65) return Array.from({ length: Math.floor(rng() * 4) }, () => randomValue(rng, depth + 1));
  const object = {};
  for (let i = Math.floor(rng() * 3); i > 0; i--) object[randomName(rng)] = randomValue(rng, depth + 1);
  return object;
}

function randomName(rng) {
  let name = '';
  for (let i = Math.floor(rng() * 5); i > 0; i--) name += NAME_UNITS[Math.floor(rng() * NAME_UNITS.length)];
  return name;
}

const space = (rng) => [' ', '', '\n\t', '\r\n  '][Math.floor(rng() * 4)];

test('every member name of the top-level object, decoded, in order, repeats included', () => {
  const rng = mulberry32(17);
  for (let round = 0; round < 2000; round++) {
    const names = Array.from({ length: Math.floor(rng() * 6) }, () => randomName(rng));
    if (names.length > 1 && rng() < 0.3) names.push(names[Math.floor(rng() * names.length)]);
    // Names written with escapes of their own now and then.
    const written = names.map((n) => (rng() < 0.3 ? `"${n.split('').map((c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`).join('')}"` : JSON.stringify(n)));
    const members = written.map((w) => `${space(rng)}${w}${space(rng)}:${space(rng)}${JSON.stringify(randomValue(rng, 0), null, rng() < 0.5 ? 2 : 0)}${space(rng)}`);
    const text = `${space(rng)}{${members.join(',')}${names.length === 0 ? space(rng) : ''}}${space(rng)}`;
    JSON.parse(text); // the scan only sees text JSON.parse took
    assert.deepEqual(topLevelNames(text), names, text);
    const firstRepeat = names.find((n, i) => names.indexOf(n) !== i);
    assert.equal(repeatedTopLevelName(text), firstRepeat, text);
  }
});
