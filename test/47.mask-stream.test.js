'use strict';

// Mask streams: any chunking of strings or Buffers gives a text that the
// session restores exactly, with no detected value left in the clear and
// one placeholder per value; multi-line terms; bad UTF-8.

const test = require('node:test');
const assert = require('node:assert/strict');
const { Readable, Writable } = require('node:stream');
const { pipeline } = require('node:stream/promises');
const { text: collect } = require('node:stream/consumers');

const { Anonymizer } = require('textveil');
const { mulberry32 } = require('./support/mulberry32.cjs');

const anonymizer = new Anonymizer(['email', 'phone', 'ip_address', 'url']);

const LOG = [
  'GET /a from 10.0.0.1 by ann@example.com',
  'ann@example.com retried; callback 555-123-4567 😀',
  'x10.0.0.1y and ann@example.comé',
  '',
  'Ann Lee logged out, Ann Lee!',
  'bob@example.org\tvia https://ex.org/ü?q=1',
].join('\n').repeat(3);

function randomChunks(rng, text) {
  const bytes = Buffer.from(text);
  const chunks = [];
  for (let at = 0; at < bytes.length;) {
    const n = 1 + Math.floor(rng() * 40);
    const piece = bytes.subarray(at, at + n);
    // Strings where the cut falls on a character boundary, Buffers elsewhere.
    const asText = piece.toString();
    chunks.push(rng() < 0.5 && Buffer.from(asText).equals(piece) ? asText : piece);
    at += n;
  }
  return chunks;
}

test('any chunking masks every value, one placeholder each, and restores exactly', async () => {
  const rng = mulberry32(9);
  const whole = anonymizer.anonymizeWithCustom(LOG, { name: ['Ann Lee'] });
  const values = new Set(Object.values(whole.mapping));
  for (let round = 0; round < 30; round++) {
    const stream = anonymizer.createMaskStream({ customEntities: { name: ['Ann Lee'] } });
    const out = await collect(Readable.from(randomChunks(rng, LOG), { objectMode: true }).pipe(stream));
    assert.equal(stream.session.deanonymize(out), LOG);
    const mapping = stream.session.mapping;
    assert.deepEqual(new Set(Object.values(mapping)), values);
    let rest = out;
    for (const placeholder of Object.keys(mapping)) rest = rest.replaceAll(placeholder, '\u0001');
    for (const value of values) assert.ok(!rest.includes(value), `${value} left in the clear`);
  }
});

test('a given session is used and keeps its placeholders', async () => {
  const session = anonymizer.session();
  const first = session.anonymize('ann@example.com');
  const stream = anonymizer.createMaskStream({ session });
  assert.equal(stream.session, session);
  const out = await collect(Readable.from(['to ann@exam', 'ple.com\n']).pipe(stream));
  assert.equal(out, `to ${Object.keys(first.mapping)[0]}\n`);
});

test('a term holding a line break is masked across chunks', async () => {
  const customEntities = { address: ['12 Main St\nSpringfield'] };
  const text = 'ship to 12 Main St\nSpringfield\nthanks\n12 Main St\nSpringfield';
  const stream = anonymizer.createMaskStream({ customEntities });
  const out = await collect(Readable.from([...text]).pipe(stream));
  assert.match(out, /^ship to ADDRESS_[0-9a-f]{32}\nthanks\nADDRESS_[0-9a-f]{32}$/);
  assert.equal(stream.session.deanonymize(out), text);
});

// Writes `chunks` and ends; the error the stream fails with and what came out.
async function failure(chunks) {
  const stream = anonymizer.createMaskStream();
  let out = '';
  stream.on('data', (d) => (out += d));
  const error = await new Promise((resolve) => {
    stream.on('error', resolve);
    for (const c of chunks) stream.write(c);
    stream.end();
  });
  return { error, out };
}

test('bad UTF-8 is an error with its byte offset and no content; nothing after it is emitted', async () => {
  for (const [chunks, offset, emitted] of [
    [[Buffer.from('ok ann@example.com\nab'), Buffer.from([0x63, 0xff, 0x64, 0x0a])], 22, /^ok EMAIL_[0-9a-f]{32}\n$/],
    [[Buffer.from('\u00e9\n'), Buffer.from([0xe2, 0x82])], 3, /^\u00e9\n$/],
    [[Buffer.from([0xf0, 0x9f]), Buffer.from([0x98, 0x80, 0x0a, 0xc0, 0xaf])], 5, /^\u{1f600}\n$/u],
  ]) {
    const { error, out } = await failure(chunks);
    assert.equal(error.code, 'InvalidArg');
    assert.equal(error.message, `Input is not UTF-8: a bad byte sequence at byte ${offset}`);
    assert.match(out, emitted);
  }
});

test('bad UTF-8 after a sequence cut over several one-byte Buffers is found at the same byte', async () => {
  const oneByteEach = (bytes) => [...bytes].map((b) => Buffer.from([b]));
  for (const [chunks, offset, emitted] of [
    [[...oneByteEach([0xf0, 0x9f]), Buffer.from([0x98, 0x80, 0x0a, 0xc0, 0xaf])], 5, /^\u{1f600}\n$/u],
    [[Buffer.from('\u00e9\n'), ...oneByteEach([0xf0, 0x9f, 0x98]), 'x'], 3, /^\u00e9\n$/],
    [[...oneByteEach(Buffer.from('a\n\u20ac\n')), ...oneByteEach([0xe2, 0x82])], 6, /^a\n\u20ac\n$/],
  ]) {
    const { error, out } = await failure(chunks);
    assert.equal(error.message, `Input is not UTF-8: a bad byte sequence at byte ${offset}`);
    assert.match(out, emitted);
  }
});

test('a slow reader holds the stream back and still gets everything', async () => {
  const lines = [];
  for (let i = 0; i < 3000; i++) lines.push(`user${i}@example.com says hi`);
  const text = `${lines.join('\n')}\n`;
  let received = '';
  let writes = 0;
  const slow = new Writable({
    highWaterMark: 64,
    write(chunk, encoding, done) {
      received += chunk;
      writes++;
      setImmediate(done);
    },
  });
  const stream = anonymizer.createMaskStream();
  await pipeline(Readable.from(text.match(/[^]{1,500}/g)), stream, slow);
  assert.ok(writes > 100);
  assert.equal(stream.session.deanonymize(received), text);
});

// Writes `chunks` one by one and ends; what came out before end() and in all.
async function streamed(stream, chunks) {
  let before = '';
  let ended = false;
  let out = '';
  stream.on('data', (d) => {
    out += d;
    if (!ended) before += d;
  });
  const finished = new Promise((resolve, reject) => {
    stream.on('end', resolve);
    stream.on('error', reject);
  });
  for (const c of chunks) stream.write(c);
  await new Promise(setImmediate);
  ended = true;
  stream.end();
  await finished;
  return { before, out };
}

test('multi-line terms and values stream out before the end, however their matches lie', async () => {
  const cases = [
    ['a term at every line end', { T: ['\nx'] }, undefined, `a${'\nx'.repeat(2000)}`],
    ['chained addresses', { A: ['12 Elm St\nSpringfield'] }, undefined, '12 Elm St\nSpringfield\n'.repeat(500)],
    ['a value the session was seeded with', undefined, { ADDR_1: '12 Elm St\nSpringfield' },
      'ship to 12 Elm St\nSpringfield\n'.repeat(500)],
  ];
  for (const [name, customEntities, seed, text] of cases) {
    const session = anonymizer.session(seed);
    const whole = anonymizer.session(seed).anonymizeWithCustom(text, customEntities).anonymizedText;
    const { before, out } = await streamed(anonymizer.createMaskStream({ customEntities, session }), text.match(/[^]{1,7}/g));
    const labelsOnly = (s) => s.replace(/_[0-9a-f]{32}/g, '');
    assert.equal(labelsOnly(out), labelsOnly(whole), name);
    assert.equal(session.deanonymize(out), text, name);
    assert.ok(before.length > out.length / 2, `${name}: ${before.length} of ${out.length} before the end`);
  }
});

test('a multi-line value the session holds is masked when a chunk ends inside it', async () => {
  const session = anonymizer.session();
  const held = session.anonymizeWithCustom('12 Elm St\nSpringfield', { A: ['12 Elm St\nSpringfield'] });
  const [placeholder] = Object.keys(held.mapping);
  const { out } = await streamed(anonymizer.createMaskStream({ session }), ['to 12 Elm St\n', 'Springfield now\n']);
  assert.equal(out, `to ${placeholder} now\n`);
});

test('a surrogate pair cut between string chunks stays one character', async () => {
  const { out } = await streamed(anonymizer.createMaskStream(), ['a \ud83d', '\ude00 ann@example.com\n']);
  assert.match(out, /^a \u{1f600} EMAIL_[0-9a-f]{32}\n$/u);
});
