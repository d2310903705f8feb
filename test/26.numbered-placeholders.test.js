'use strict';

// Numbered placeholders: per label, from 1 in a one-off call, growing in a
// session, never one that the text (in any letter case, inside a longer
// token too) or the session already holds.

const test = require('node:test');
const assert = require('node:assert/strict');
const { Readable } = require('node:stream');
const { text: collect } = require('node:stream/consumers');

const { createAnonymizer } = require('textveil');
const { mulberry32 } = require('./support/mulberry32.cjs');

const numbered = createAnonymizer({ entities: ['email', 'phone'], placeholders: 'numbered' });

test('a session numbers per label and keeps a value its number; a one-off call starts from 1', () => {
  const session = numbered.session();
  const one = session.anonymize('ann@example.com called 212-555-0100');
  assert.equal(one.anonymizedText, 'EMAIL_1 called PHONE_1');
  const two = session.anonymize('bob@example.com, then ann@example.com, 415-555-0199');
  assert.equal(two.anonymizedText, 'EMAIL_2, then EMAIL_1, PHONE_2');
  assert.deepEqual(session.mapping, {
    EMAIL_1: 'ann@example.com',
    PHONE_1: '212-555-0100',
    EMAIL_2: 'bob@example.com',
    PHONE_2: '415-555-0199',
  });
  for (const text of ['bob@example.com', 'bob@example.com']) {
    assert.equal(numbered.anonymize(text).anonymizedText, 'EMAIL_1');
  }
  assert.equal(createAnonymizer({ placeholders: 'random' }).anonymize('bob@example.com').anonymizedText.length, 38);
});

test('a number whose placeholder the text holds is skipped', () => {
  const cases = [
    ['EMAIL_1 as written', 'EMAIL_1 x@y.io', 'EMAIL_1 EMAIL_2'],
    ['in lower case', 'email_1 x@y.io', 'email_1 EMAIL_2'],
    ['in mixed case, glued to letters', 'zEmAiL_1z x@y.io', 'zEmAiL_1z EMAIL_2'],
    ['inside a longer number', 'EMAIL_12 x@y.io', 'EMAIL_12 EMAIL_2'],
    ['several, with a gap', 'EMAIL_123 EMAIL_2 x@y.io a@b.io', 'EMAIL_123 EMAIL_2 EMAIL_3 EMAIL_4'],
    ['a leading zero takes nothing', 'EMAIL_01 x@y.io', 'EMAIL_01 EMAIL_1'],
    ['another label only', 'PHONE_1 x@y.io', 'PHONE_1 EMAIL_1'],
  ];
  for (const [name, text, masked] of cases) {
    const result = numbered.anonymize(text);
    assert.equal(result.anonymizedText, masked, name);
    assert.equal(numbered.deanonymize(result.anonymizedText, result.mapping), text, name);
  }
});

test('a session never gives a number it was seeded with, in any case, or one seen in an earlier text', () => {
  const session = numbered.session({ EMAIL_1: 'old@example.com', email_3: 'older@example.com' });
  assert.equal(session.anonymize('a@x.io and b@x.io').anonymizedText, 'EMAIL_2 and EMAIL_4');
  assert.equal(session.anonymize('EMAIL_5 was typed').anonymizedText, 'EMAIL_5 was typed');
  assert.equal(session.anonymize('c@x.io').anonymizedText, 'EMAIL_6');
  assert.equal(session.anonymize('old@example.com').anonymizedText, 'EMAIL_1');
});

test('documents and chat messages number across all their strings', () => {
  const json = numbered.anonymizeJson({ note: 'see EMAIL_1', to: ['x@y.io', 'PHONE_1 email_2'] });
  assert.deepEqual(json.value, { note: 'see EMAIL_1', to: ['EMAIL_3', 'PHONE_1 email_2'] });
  const session = numbered.session();
  const messages = session.anonymizeMessages([
    { role: 'user', content: 'write to x@y.io' },
    { role: 'assistant', content: 'EMAIL_1 noted' },
  ]);
  assert.deepEqual(messages.map((m) => m.content), ['write to EMAIL_2', 'EMAIL_1 noted']);
  assert.equal(session.deanonymize(messages[0].content), 'write to x@y.io');
});

test('a mask stream skips the numbers of what has arrived, across lines already sent on', async () => {
  const session = numbered.session();
  const stream = numbered.createMaskStream({ session });
  const lines = ['first EMAIL_1 and email_2\n', 'then x@y.io\n', 'and EMAIL_3 y@y.io\n'];
  const out = await collect(Readable.from(lines).pipe(stream));
  assert.equal(out, 'first EMAIL_1 and email_2\nthen EMAIL_3\nand EMAIL_3 EMAIL_4\n');
  assert.deepEqual(session.mapping, { EMAIL_3: 'x@y.io', EMAIL_4: 'y@y.io' });
});

test('random texts full of number-like tokens get the smallest free numbers and restore exactly', () => {
  const rng = mulberry32(26);
  const pick = (xs) => xs[Math.floor(rng() * xs.length)];
  const emails = ['a@x.io', 'b@x.io', 'c@x.io', 'd@x.io', 'e@x.io'];
  const tokens = () => pick(['EMAIL_', 'email_', 'eMail_', 'XEMAIL_', 'EMAIL__', 'PHONE_']) + pick(['1', '2', '3', '12', '23', '0', '01', '9', '']);
  for (let round = 0; round < 300; round++) {
    const parts = [];
    for (let i = 0, n = 1 + Math.floor(rng() * 8); i < n; i++) parts.push(rng() < 0.5 ? pick(emails) : tokens());
    const text = parts.join(pick([' ', '', '\n', ',']));
    const { anonymizedText, mapping } = numbered.anonymize(text);
    // Every digit prefix after "email_" in any case, leading zeros excluded.
    const taken = new Set();
    for (const m of text.matchAll(/email_([1-9][0-9]*)/gi)) {
      for (let k = 1; k <= m[1].length; k++) taken.add(Number(m[1].slice(0, k)));
    }
    const expected = [];
    for (let n = 1; expected.length < Object.keys(mapping).length; n++) if (!taken.has(n)) expected.push(`EMAIL_${n}`);
    assert.deepEqual(Object.keys(mapping), expected, text);
    assert.equal(numbered.deanonymize(anonymizedText, mapping), text, text);
  }
});
