'use strict';
// The detection-quality bench's own arithmetic: a wrong judge, span or
// check digit would make every figure it prints wrong while still looking
// plausible.

const test = require('node:test');
const assert = require('node:assert/strict');

const { Anonymizer } = require('textveil');

const load = (file) => import(`../bench/quality/${file}`);

test('the judge tells full, partial and missed values apart and sees overruns', async () => {
  const { judgeValue } = await load('judge.mjs');
  const value = { start: 10, end: 20 };
  const cases = [
    { entities: [{ start: 10, end: 20 }], outcome: 'full', overrun: false },
    { entities: [{ start: 10, end: 14 }, { start: 14, end: 20 }], outcome: 'full', overrun: false },
    { entities: [{ start: 8, end: 22 }], outcome: 'full', overrun: true },
    { entities: [{ start: 12, end: 20 }], outcome: 'partial', overrun: false },
    { entities: [{ start: 10, end: 14 }, { start: 16, end: 20 }], outcome: 'partial', overrun: false },
    { entities: [{ start: 15, end: 25 }], outcome: 'partial', overrun: true },
    { entities: [{ start: 0, end: 10 }, { start: 20, end: 30 }], outcome: 'missed', overrun: false },
    { entities: [], outcome: 'missed', overrun: false },
  ];
  for (const { entities, outcome, overrun } of cases) {
    assert.deepEqual(judgeValue(value, entities), { outcome, overrun }, JSON.stringify(entities));
  }
});

test('every context gives the byte span of the value as it is written there', async () => {
  const { CONTEXTS, WORDING } = await load('contexts.mjs');
  const values = ['Clémentine.Thomas@exemple.fr', '+49 6494 529617', 'https://ja.wikipedia.org/wiki/東京_(曖昧さ回避)', '-----BEGIN EC PRIVATE KEY-----\n"a\\b"\n-----END EC PRIVATE KEY-----'];
  for (const [name, place] of Object.entries(CONTEXTS)) {
    for (const value of values) {
      const { text, start, end } = place(value, WORDING.url, 'url');
      const written = name === 'json' ? JSON.stringify(value).slice(1, -1) : value;
      assert.equal(Buffer.from(text).subarray(start, end).toString('utf8'), written, `${name}: ${value}`);
    }
  }
  const { text } = CONTEXTS.json('say "hi"\n', WORDING.secret, 'secret');
  assert.deepEqual(JSON.parse(text), { api_key: 'say "hi"\n', active: true });
});

// Byte offsets from the engine and from the contexts must agree past
// non-ASCII text, or a found value would be judged partial.
test('a value the engine finds after non-ASCII text is judged full', async () => {
  const { CONTEXTS } = await load('contexts.mjs');
  const { judgeValue } = await load('judge.mjs');
  const sample = CONTEXTS.sentence('bob@example.com', { sentence: 'Schreiben Sie Herrn Müller über' });
  const { entities } = new Anonymizer(['email']).anonymize(sample.text);
  assert.equal(entities.length, 1);
  assert.deepEqual(judgeValue(sample, entities), { outcome: 'full', overrun: false });
});

test('Luhn and mod 97 accept published numbers, refuse altered ones and complete bodies', async () => {
  const { ibanCheckDigits, ibanValid, luhnCheckDigit, luhnValid } = await load('checksums.mjs');
  const luhn = [
    ['4111111111111111', true],
    ['4111111111111112', false],
    ['79927398713', true],
    ['79927398710', false],
    ['378282246310005', true],
    ['6011111111111117', true],
  ];
  for (const [digits, valid] of luhn) assert.equal(luhnValid(digits), valid, digits);
  for (const body of ['411111111111111', '37828224631000', '0', '123456789012345678']) assert.ok(luhnValid(body + luhnCheckDigit(body)), body);

  const ibans = [
    ['GB82 WEST 1234 5698 7654 32', true],
    ['DE89370400440532013000', true],
    ['FR1420041010050500013M02606', true],
    ['DE89370400440532013001', false],
    ['GB28 WEST 1234 5698 7654 32', false],
  ];
  for (const [iban, valid] of ibans) assert.equal(ibanValid(iban), valid, iban);
  assert.equal(ibanCheckDigits('GB', 'WEST12345698765432'), '82');
  assert.equal(ibanCheckDigits('DE', '370400440532013000'), '89');
  assert.equal(ibanCheckDigits('FR', '20041010050500013M02606'), '14');
});

test('planted traps are recorded at their byte offsets', async () => {
  const { TextBuilder } = await load('clean/text-builder.mjs');
  const b = new TextBuilder().add('Straße № ').trap('six', '123456').add(' — ').trap('quad', '1.2.300.4');
  const text = Buffer.from(b.text());
  assert.equal(b.bytes, text.length);
  assert.deepEqual(b.traps.map((t) => text.subarray(t.start, t.end).toString()), ['123456', '1.2.300.4']);
});
