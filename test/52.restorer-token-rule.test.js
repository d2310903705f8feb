'use strict';

// Restorers that find placeholders as tokens: numbered ones only where no
// ASCII letter, digit or '_' is glued to them, tolerant ones in the forms
// models copy them in too; whole texts and pieces agree.

const test = require('node:test');
const assert = require('node:assert/strict');
const { Readable } = require('node:stream');
const { text: collect } = require('node:stream/consumers');

const { thrown } = require('./support/thrown');
const { Anonymizer, Restorer, createAnonymizer } = require('textveil');
const { mulberry32 } = require('./support/mulberry32.cjs');
const { writeInPieces } = require('./support/write-in-pieces.cjs');

const anonymizer = new Anonymizer(['email', 'phone']);
const HEX = '3f2a'.repeat(8);
const NUMBERED = { EMAIL_1: 'a@x.io', EMAIL_12: 'b@x.io', PHONE_NUMBER_1: '555 😀', 'MY NAME_1': 'Bo', NAME_1: 'Al' };

test('numbered: a key counts only where nothing is glued to it', () => {
  const cases = [
    ['EMAIL_1', 'a@x.io'],
    ['EMAIL_12 EMAIL_1', 'b@x.io a@x.io'],
    ['EMAIL_123', 'EMAIL_123'],
    ['EMAIL_1x', 'EMAIL_1x'],
    ['XEMAIL_1', 'XEMAIL_1'],
    ['_EMAIL_1', '_EMAIL_1'],
    ['EMAIL_1_', 'EMAIL_1_'],
    ['(EMAIL_1)', '(a@x.io)'],
    ['EMAIL_1.', 'a@x.io.'],
    ['请联系EMAIL_1获取', '请联系a@x.io获取'],
    ['éEMAIL_1😀', 'éa@x.io😀'],
    ['call PHONE_NUMBER_1!', 'call 555 😀!'],
    ['MY NAME_1 and NAME_1', 'Bo and Al'],
    ['MYNAME_1', 'MYNAME_1'],
    ['email_1 <EMAIL_1>', 'email_1 <a@x.io>'],
  ];
  const restorer = new Restorer(NUMBERED, { placeholders: 'numbered' });
  const session = anonymizer.session(NUMBERED);
  const fromSession = session.restorer({ placeholders: 'numbered' });
  for (const [text, restored] of cases) {
    assert.equal(restorer.restore(text), restored, text);
    assert.equal(fromSession.restore(text), restored, `session: ${text}`);
  }
  // The plain rule, as before, restores glued keys too.
  assert.equal(new Restorer(NUMBERED).restore('EMAIL_123 XEMAIL_1'), 'b@x.io3 Xa@x.io');
  assert.equal(new Restorer(NUMBERED, { placeholders: 'random' }).restore('EMAIL_1x'), 'a@x.iox');
  assert.equal(session.deanonymize('EMAIL_1x'), 'a@x.iox');
});

test('tolerant: the label in any case, wrapped in <>, [] or {}; the tail exact', () => {
  const changed = `${HEX.slice(0, 5)}0${HEX.slice(6)}`;
  const mapping = { EMAIL_1: 'a@x.io', [`URL_${HEX}`]: 'https://u.io' };
  const cases = [
    ['email_1 Email_1 eMAIL_1', 'a@x.io a@x.io a@x.io'],
    ['<EMAIL_1> [email_1] {Email_1}', 'a@x.io a@x.io a@x.io'],
    ['x<EMAIL_1>y', 'xa@x.ioy'],
    ['<EMAIL_1]', '<a@x.io]'],
    ['[EMAIL_1>', '[a@x.io>'],
    ['<EMAIL_01>', '<EMAIL_01>'],
    ['xemail_1 email_1x', 'xemail_1 email_1x'],
    [`url_${HEX} <Url_${HEX}>`, 'https://u.io https://u.io'],
    [`URL_${HEX.toUpperCase()}`, `URL_${HEX.toUpperCase()}`],
    [`<URL_${changed}>`, `<URL_${changed}>`],
  ];
  const restorer = new Restorer(mapping, { placeholders: 'numbered', tolerant: true });
  for (const [text, restored] of cases) assert.equal(restorer.restore(text), restored, text);

  // Over random placeholders the plain rule stays: a glued key is still
  // restored; only the tolerant forms are added.
  const plainTolerant = new Restorer(mapping, { tolerant: true });
  assert.equal(plainTolerant.restore(`x${`URL_${HEX}`}y <url_${HEX}> EMAIL_12`), 'xhttps://u.ioy https://u.io a@x.io2');
  assert.equal(plainTolerant.restore(`x${`url_${HEX}`}`), `xurl_${HEX}`);
});

test('whole texts and pieces cut anywhere give the same text, streams too', async () => {
  const rng = mulberry32(5);
  const mapping = { ...NUMBERED, [`EMAIL_${HEX}`]: 'h"e\\x' };
  const bits = [...Object.keys(mapping), 'email_1', '<', '>', '[', ']', '_', 'x', '1', ' ', '😀', '请', '\ud83d'];
  for (const options of [{ placeholders: 'numbered' }, { placeholders: 'numbered', tolerant: true }, { tolerant: true },
    { placeholders: 'numbered', escape: 'json' }]) {
    const restorer = new Restorer(mapping, options);
    for (let round = 0; round < 300; round++) {
      let text = '';
      for (let i = Math.floor(rng() * 12); i > 0; i--) {
        const bit = bits[Math.floor(rng() * bits.length)];
        text += rng() < 0.3 ? bit.slice(0, Math.floor(rng() * bit.length)) : bit;
      }
      const whole = restorer.restore(text);
      assert.equal(writeInPieces(restorer, text, rng), whole, JSON.stringify({ text, options }));
    }
    const text = 'to EMAIL_1, 请联系EMAIL_12获取 <email_1> 😀MY NAME_1';
    const bytes = Buffer.from(text);
    const chunks = [];
    for (let at = 0; at < bytes.length; at += 3) chunks.push(bytes.subarray(at, at + 3));
    assert.equal(await collect(Readable.from(chunks).pipe(restorer.createStream())), restorer.restore(text));
  }
});

test('escape: json writes values as JSON string bodies; restoreJson goes through the rule', () => {
  const restorer = new Restorer(NUMBERED, { placeholders: 'numbered', escape: 'json' });
  const mapping = { EMAIL_1: 'say "hi"\n' };
  const json = new Restorer(mapping, { placeholders: 'numbered', escape: 'json' });
  assert.equal(json.restore('{"to":"EMAIL_1","cc":"EMAIL_12"}'), '{"to":"say \\"hi\\"\\n","cc":"EMAIL_12"}');
  assert.deepEqual(JSON.parse(json.restore('{"to":"EMAIL_1"}')), { to: mapping.EMAIL_1 });
  assert.equal(restorer.restore('PHONE_NUMBER_1'), '555 😀');
  const plain = new Restorer(NUMBERED, { placeholders: 'numbered' });
  assert.deepEqual(plain.restoreJson({ EMAIL_1: ['EMAIL_12', 'xEMAIL_1', { k: 'NAME_1.' }] }),
    { 'a@x.io': ['b@x.io', 'xEMAIL_1', { k: 'Al.' }] });
});

test('keys that are not placeholders and bad options are refused with codes, naming no key', () => {
  for (const mapping of [{ Bob: 'b' }, { EMAIL_1a: 'x' }, { _1: 'x' }, { [`EMAIL_${HEX.toUpperCase()}`]: 'x' }]) {
    for (const options of [{ placeholders: 'numbered' }, { tolerant: true }]) {
      const error = thrown(() => new Restorer(mapping, options));
      assert.equal(error.code, 'InvalidArg');
      assert.match(error.message, /placeholder keys/);
      assert.ok(!error.message.includes(Object.keys(mapping)[0]), error.message);
    }
    assert.doesNotThrow(() => new Restorer(mapping));
  }
  const seeded = anonymizer.session({ EMAIL_1: 'a', Bob: 'b' });
  assert.equal(thrown(() => seeded.restorer({ tolerant: true })).code, 'InvalidArg');
  assert.equal(seeded.restorer().restore('Bob EMAIL_1'), 'b a');
  assert.deepEqual(thrown(() => new Restorer({}, { placeholders: 'uuid' })),
    { name: 'Error', code: 'InvalidArg', message: "options.placeholders must be 'numbered' or 'random'" });
  assert.deepEqual(thrown(() => new Restorer({}, { tolerant: 1 })),
    { name: 'Error', code: 'InvalidArg', message: 'options.tolerant must be a boolean' });
});

test("a session's tolerant restorer restores placeholders the session draws after it was made", () => {
  const session = anonymizer.session();
  const restorer = session.restorer({ tolerant: true });
  const { anonymizedText, mapping } = session.anonymize('mail ann@example.com');
  const key = Object.keys(mapping)[0];
  const lower = key.replace(/^[A-Z_]+(?=_)/, (label) => label.toLowerCase());
  assert.equal(restorer.restore(`<${lower}> and x${key}`), 'ann@example.com and xann@example.com');
  assert.equal(session.deanonymize(anonymizedText), 'mail ann@example.com');
  assert.equal(session.restorer().restore(`<${lower}>`), `<${lower}>`);
});

// Sessions of an anonymizer that numbers its placeholders restore so in
// every path; the option comes with numbered placeholders.
let numberedAnonymizer = null;
try {
  numberedAnonymizer = createAnonymizer({ placeholders: 'numbered' });
} catch {
  numberedAnonymizer = null;
}

test('a numbered session restores by the numbered rule everywhere', { skip: numberedAnonymizer === null }, () => {
  const session = numberedAnonymizer.session();
  const { anonymizedText, mapping } = session.anonymize('mail ann@example.com');
  const key = Object.keys(mapping)[0];
  assert.match(key, /^EMAIL_\d+$/);
  assert.equal(session.deanonymize(`${anonymizedText} ${key}0 x${key}`), `mail ann@example.com ${key}0 x${key}`);
  assert.equal(session.restorer().restore(`(${key}) ${key}9`), `(ann@example.com) ${key}9`);
  assert.deepEqual(session.restoreJson({ a: `${key}`, b: `${key}1` }), { a: 'ann@example.com', b: `${key}1` });
  assert.equal(session.restoreMessage({ role: 'assistant', content: `${key} ${key}1` }).content, `ann@example.com ${key}1`);
});
