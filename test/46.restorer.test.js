'use strict';

// Restorers: restore() is deanonymize with the mapping read once; pieces
// written in any cut give restore() of the whole; the stream form takes
// Buffers cut inside UTF-8 sequences.

const test = require('node:test');
const assert = require('node:assert/strict');
const { Readable } = require('node:stream');
const { text: collect } = require('node:stream/consumers');

const { thrown } = require('./support/thrown');
const { Anonymizer, Restorer } = require('textveil');
const { mulberry32 } = require('./support/mulberry32.cjs');
const { writeInPieces } = require('./support/write-in-pieces.cjs');

const anonymizer = new Anonymizer(['email', 'phone', 'url']);

const masked = anonymizer.anonymizeWithCustom(
  'Ann 😀 <ann@example.com> https://ex.org/ü?q=1 555-123-4567 Ann😀Ann ann@example.comé',
  { name: ['Ann'], 'NAME_': ['😀'] },
);

const MAPPINGS = [
  ['masking output', masked.mapping],
  ['digit-led label', anonymizer.anonymizeWithCustom('x Bob y', { '2fa': ['Bob'] }).mapping],
  ['keys that nest and chain', { ab: 'b', b: 'ab', '': '-', K: 'KK' }],
  ['a value completing a key', { AB: 'x', Q: 'A' }],
  ['empty', {}],
];

test('restore() gives exactly deanonymize(), for every kind of mapping', () => {
  const rng = mulberry32(3);
  for (const [name, mapping] of MAPPINGS) {
    const restorer = new Restorer(mapping);
    const pieces = [masked.anonymizedText, ...Object.keys(mapping), 'QB', 'ab', '😀', '\ud800', 'é'];
    for (let round = 0; round < 200; round++) {
      let text = '';
      for (let i = Math.floor(rng() * 6); i > 0; i--) text += pieces[Math.floor(rng() * pieces.length)];
      const expected = anonymizer.deanonymize(text, mapping);
      assert.equal(restorer.restore(text), expected, name);
      assert.equal(writeInPieces(restorer, text, rng), expected, `${name}: pieces of ${JSON.stringify(text)}`);
    }
  }
});

test('write() hands out restored text as soon as no key can still begin in it', () => {
  const [[key, value]] = Object.entries(anonymizer.anonymize('ann@example.com').mapping);
  const restorer = new Restorer({ [key]: value });
  assert.equal(restorer.write(`Dear ${key.slice(0, 9)}`), 'Dear ');
  assert.equal(restorer.write(`${key.slice(9)}, hello`), `${value}, hello`);
  assert.equal(restorer.write(' world'), ' world');
  assert.equal(restorer.end(), '');
});

test('the stream restores Buffers cut inside UTF-8 sequences, and strings', async () => {
  const text = `${masked.anonymizedText}\n${masked.anonymizedText}`;
  const expected = anonymizer.deanonymize(text, masked.mapping);
  const bytes = Buffer.from(text);
  for (const step of [1, 2, 3, 5, 64]) {
    const chunks = [];
    for (let at = 0; at < bytes.length; at += step) chunks.push(bytes.subarray(at, at + step));
    const stream = new Restorer(masked.mapping).createStream();
    assert.equal(await collect(Readable.from(chunks).pipe(stream)), expected, `step ${step}`);
  }
  const stream = new Restorer(masked.mapping).createStream();
  const strings = Readable.from(text.match(/[^]{1,3}/g), { objectMode: true });
  assert.equal(await collect(strings.pipe(stream)), expected);
});

test('the stream keeps the order of mixed chunks; a sequence cut by a string chunk is U+FFFD', async () => {
  const bytes = (...list) => Buffer.from(list);
  const cases = [
    [[Buffer.concat([Buffer.from('é-'), bytes(0xc3)]), 'x', bytes(0xa9)], 'é-\uFFFDx\uFFFD'],
    [[bytes(0xf0, 0x9f, 0x98), 'KEY', bytes(0x80)], '\uFFFDAnn\uFFFD'],
    [[bytes(0xc3), bytes(0xa9), 'KEY'], 'éAnn'],
    [[Buffer.from('KE'), 'Y', Buffer.from('K'), 'EY.'], 'AnnAnn.'],
  ];
  for (const [chunks, expected] of cases) {
    const stream = new Restorer({ KEY: 'Ann' }).createStream();
    const out = collect(stream);
    for (const chunk of chunks) stream.write(chunk);
    stream.end();
    assert.equal(await out, expected, JSON.stringify(chunks));
  }
});

test('a session restorer also restores placeholders drawn after it was made', () => {
  const session = anonymizer.session();
  const restorer = session.restorer();
  const later = session.anonymize('bob@example.org');
  assert.equal(restorer.restore(later.anonymizedText), 'bob@example.org');
});

test('arguments fail as deanonymize fails', () => {
  assert.deepEqual(thrown(() => new Restorer(null)), thrown(() => anonymizer.deanonymize('x', null)));
  assert.deepEqual(thrown(() => new Restorer({ K: 1 })), thrown(() => anonymizer.deanonymize('x', { K: 1 })));
  const restorer = new Restorer({ K: 'v' });
  assert.deepEqual(thrown(() => restorer.restore(5)), thrown(() => anonymizer.deanonymize(5, {})));
  assert.deepEqual(thrown(() => restorer.write(5)), thrown(() => anonymizer.deanonymize(5, {})));
  assert.equal(restorer.write('a K'), 'a v', 'no longer key begins with K');
  assert.equal(restorer.end(), '');
});
