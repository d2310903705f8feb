'use strict';

// Placeholders derived with a key: the same in every process for the same
// key, label and value, UUID v4 shaped, stepping to the next counter past
// one the text or the session already holds; the key's forms agree and
// anything else is refused without echoing it.

const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { createSecretKey, generateKeyPairSync } = require('node:crypto');

const { createAnonymizer } = require('textveil');

const KEY_HEX = '000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f';
const key = Buffer.from(KEY_HEX, 'hex');
const keyed = createAnonymizer({ entities: ['email', 'phone'], placeholderKey: key });
const TEXT = 'ann@example.com called 212-555-0100, then bob@example.org';
const UUID_V4_PLACEHOLDER = /^[A-Z]+_[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}$/;

// What a fresh process with the same key makes of each job: a one-off call
// on `text`, or a session seeded with `seed` masking `text`.
function inOtherProcess(jobs) {
  const script = `
    const { createAnonymizer } = require('textveil');
    const a = createAnonymizer({ entities: ['email', 'phone'], placeholderKey: Buffer.from(process.argv[1], 'hex') });
    const jobs = JSON.parse(process.argv[2]);
    process.stdout.write(JSON.stringify(jobs.map(({ text, seed }) =>
      seed ? a.session(seed).anonymize(text).mapping : a.anonymize(text).mapping)));`;
  const out = execFileSync(process.execPath, ['-e', script, KEY_HEX, JSON.stringify(jobs)], {
    cwd: path.join(__dirname, '..'),
    encoding: 'utf8',
  });
  return JSON.parse(out);
}

const placeholderOf = (mapping, value) => Object.keys(mapping).find((k) => mapping[k] === value);

test('the same key gives the same placeholders in every call, session and process', () => {
  const once = keyed.anonymize(TEXT);
  assert.equal(Object.keys(once.mapping).length, 3);
  for (const placeholder of Object.keys(once.mapping)) assert.match(placeholder, UUID_V4_PLACEHOLDER);
  assert.deepEqual(keyed.anonymize(`${TEXT} again`).mapping, once.mapping);
  const session = keyed.session();
  session.anonymize('bob@example.org');
  session.anonymize(TEXT);
  assert.deepEqual(session.mapping, once.mapping);
  assert.deepEqual(inOtherProcess([{ text: TEXT }]), [once.mapping]);
  assert.equal(keyed.deanonymize(once.anonymizedText, once.mapping), TEXT);
  assert.equal(session.deanonymize(session.anonymize(TEXT).anonymizedText), TEXT);
});

test('the label goes into the derivation, and another key derives other placeholders', () => {
  const other = createAnonymizer({ entities: ['email', 'phone'], placeholderKey: Buffer.alloc(32, 1) });
  const mine = keyed.anonymize(TEXT).mapping;
  const theirs = other.anonymize(TEXT).mapping;
  for (const value of Object.values(mine)) assert.notEqual(placeholderOf(mine, value), placeholderOf(theirs, value));
  const termsOnly = createAnonymizer({ entities: ['phone'], placeholderKey: key });
  const asContact = Object.keys(termsOnly.anonymizeWithCustom('ann@example.com', { contact: ['ann@example.com'] }).mapping);
  const asEmail = Object.keys(keyed.anonymize('ann@example.com').mapping);
  assert.match(asContact[0], /^CONTACT_/);
  assert.notEqual(asContact[0].slice(-32), asEmail[0].slice(-32));
});

test('a derived placeholder the text or the session already holds gives way to the next counter, everywhere', () => {
  const value = 'ann@example.com';
  const first = placeholderOf(keyed.anonymize(value).mapping, value);
  const inText = `${first} is not ${value}`;
  const masked = keyed.anonymize(inText);
  const second = placeholderOf(masked.mapping, value);
  assert.notEqual(second, first);
  assert.match(second, UUID_V4_PLACEHOLDER);
  assert.equal(masked.anonymizedText, `${first} is not ${second}`);
  assert.equal(keyed.deanonymize(masked.anonymizedText, masked.mapping), inText);

  const seed = { [first]: 'someone@else.org' };
  const session = keyed.session(seed);
  assert.equal(placeholderOf(session.anonymize(value).mapping, value), second);
  assert.equal(session.deanonymize(`${first} ${second}`), `someone@else.org ${value}`);

  const [inTextThere, seededThere] = inOtherProcess([{ text: inText }, { text: value, seed }]);
  assert.equal(placeholderOf(inTextThere, value), second);
  assert.equal(placeholderOf(seededThere, value), second);
});

test('a Buffer, a Uint8Array and a secret KeyObject of the same bytes agree', () => {
  const expected = keyed.anonymize(TEXT).mapping;
  const u8 = new Uint8Array(48);
  u8.set(key, 16);
  for (const placeholderKey of [new Uint8Array(key), u8.subarray(16), createSecretKey(key)]) {
    assert.deepEqual(createAnonymizer({ entities: ['email', 'phone'], placeholderKey }).anonymize(TEXT).mapping, expected);
  }
  assert.deepEqual([...key], [...Buffer.from(KEY_HEX, 'hex')], 'the caller\'s key is left as it was');
});

test('bad keys and styles are refused with InvalidArg, naming no key bytes', () => {
  const badKey = /^options\.placeholderKey must be a 32-byte Buffer or Uint8Array, or a secret KeyObject of 32 bytes$/;
  const cases = [
    [{ placeholderKey: Buffer.alloc(31, 0xab) }, badKey],
    [{ placeholderKey: Buffer.alloc(33, 0xab) }, badKey],
    [{ placeholderKey: 'ab'.repeat(32) }, badKey],
    [{ placeholderKey: new Uint16Array(16).fill(0xabab) }, badKey],
    [{ placeholderKey: new Uint8Array(32).fill(0xab).buffer }, badKey],
    [{ placeholderKey: createSecretKey(Buffer.alloc(16, 0xab)) }, badKey],
    [{ placeholderKey: generateKeyPairSync('ed25519').publicKey }, badKey],
    [{ placeholderKey: null }, badKey],
    [{ placeholders: 'numbered', placeholderKey: key }, /^options\.placeholders 'numbered' and options\.placeholderKey cannot be used together$/],
    [{ placeholders: 'sequential' }, /^options\.placeholders must be 'random' or 'numbered'$/],
    [{ placeholders: 1 }, /^options\.placeholders must be 'random' or 'numbered'$/],
  ];
  for (const [options, message] of cases) {
    assert.throws(() => createAnonymizer(options), (error) => {
      assert.equal(error.code, 'InvalidArg');
      assert.match(error.message, message);
      assert.doesNotMatch(error.message, /abab|ABAB|0001020304/);
      return true;
    }, String(options.placeholders ?? typeof options.placeholderKey));
  }
});

test('the derivation is the documented construction, counter 0 then 1', () => {
  // Computed apart from this library, with Python's hashlib.blake2b(counter
  // and label length as 32-bit little-endian || label || value, key,
  // digest_size=16, person=b'textveil-ph-v1'), version and variant set.
  const counter0 = 'EMAIL_b37f3fd57ddb4750bc70d7d9f7991553';
  const counter1 = 'EMAIL_a2e10b573ff04b589d3352bb5030d6d3';
  assert.deepEqual(keyed.anonymize('ann@example.com').mapping, { [counter0]: 'ann@example.com' });
  assert.deepEqual(keyed.anonymize(`${counter0} ann@example.com`).mapping, { [counter1]: 'ann@example.com' });
});
