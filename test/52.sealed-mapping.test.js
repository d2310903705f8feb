'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');

const { Anonymizer, sealMapping, openMapping } = require('textveil');

const key = crypto.randomBytes(32);
// What sealMapping encrypts with: its own key, derived from the caller's.
const cipherKey = Buffer.from(crypto.hkdfSync('sha256', key, Buffer.alloc(0), Buffer.from('textveil sealed mapping tv1'), 32));
const cannotOpen = { code: 'SealedMappingInvalid', message: 'the sealed mapping cannot be opened' };
const unknownVersion = { code: 'SealedMappingInvalid', message: 'the sealed mapping has an unknown version' };
const invalidKey = { code: 'InvalidArg', message: 'key must be a 32-byte Buffer, Uint8Array or secret KeyObject' };

test('a sealed mapping opens to the same entries, as a plain object', () => {
  const many = {};
  for (let i = 0; i < 100_000; i++) many[`EMAIL_${i.toString(16).padStart(32, '0')}`] = `user${i}@example.com`;
  const cases = [
    { name: 'empty', mapping: {} },
    { name: 'unicode', mapping: { PERSON_1: 'Zoë 😀 Łódź', PERSON_2: 'מרים', 'NAME_ü': 'e\u0301', LINE: 'a\nb\t"c"\\' } },
    { name: '__proto__ as a name', mapping: JSON.parse('{"__proto__":"Ann","constructor":"Bo"}') },
    { name: '100,000 entries', mapping: many },
  ];
  for (const { name, mapping } of cases) {
    const opened = openMapping(sealMapping(mapping, key), key);
    assert.equal(Object.getPrototypeOf(opened), Object.prototype, name);
    assert.deepEqual(Object.entries(opened), Object.entries(mapping), name);
  }
  const proto = openMapping(sealMapping(cases[2].mapping, key), key);
  assert.ok(Object.hasOwn(proto, '__proto__'), 'an own property, not the prototype');
  assert.equal(proto.toString, Object.prototype.toString);
});

test('the format: a version, then base64url of a fresh nonce, the ciphertext and the tag', () => {
  const mapping = { EMAIL_1: 'ann@example.com' };
  const one = sealMapping(mapping, key);
  const two = sealMapping(mapping, key);
  assert.match(one, /^tv1\.[A-Za-z0-9_-]+$/);
  assert.notEqual(one, two, 'each seal draws its nonce');
  const bytes = (s) => Buffer.from(s.slice(4), 'base64url');
  assert.notDeepEqual(bytes(one).subarray(0, 12), bytes(two).subarray(0, 12));
  assert.equal(bytes(one).length, 12 + JSON.stringify(mapping).length + 16);
  assert.ok(!one.includes('ann'));
});

test('a session seals its whole mapping, and a session seeded with it masks and restores the same', () => {
  const anonymizer = new Anonymizer(['email']);
  const session = anonymizer.session();
  const { anonymizedText } = session.anonymize('ann@example.com wrote to bob@example.com');
  session.anonymize('then cy@example.com');
  const sealed = session.seal(key);
  const again = anonymizer.session(openMapping(sealed, key));
  assert.deepEqual(again.mapping, session.mapping);
  assert.equal(again.anonymize('ann@example.com wrote to bob@example.com').anonymizedText, anonymizedText);
  assert.equal(again.deanonymize(anonymizedText), 'ann@example.com wrote to bob@example.com');
});

test('every changed character and every cut fails as one coded error', () => {
  const sealed = sealMapping({ EMAIL_1: 'ann@example.com' }, key);
  for (let at = 0; at < sealed.length; at++) {
    for (const replacement of ['A', 'x', '-', '=', '+', '/', ' ', 'é']) {
      if (sealed[at] === replacement) continue;
      const changed = sealed.slice(0, at) + replacement + sealed.slice(at + 1);
      const expected = /^tv[0-9]+\./.test(changed) && !changed.startsWith('tv1.') ? unknownVersion : cannotOpen;
      assert.throws(() => openMapping(changed, key), expected, `${replacement} at ${at}`);
    }
    // The character's last bit flipped: base64's unused trailing bits included.
    const flipped = sealed.slice(0, at) + String.fromCharCode(sealed.charCodeAt(at) ^ 1) + sealed.slice(at + 1);
    assert.throws(() => openMapping(flipped, key), (error) => error.code === 'SealedMappingInvalid', `bit at ${at}`);
  }
  for (let length = 0; length < sealed.length; length++) {
    assert.throws(() => openMapping(sealed.slice(0, length), key), cannotOpen, `cut to ${length}`);
  }
  assert.throws(() => openMapping(`${sealed}A`, key), cannotOpen);
});

test('a wrong key, or another version, does not open it', () => {
  const sealed = sealMapping({ EMAIL_1: 'ann@example.com' }, key);
  assert.throws(() => openMapping(sealed, crypto.randomBytes(32)), cannotOpen);
  const flippedKey = Buffer.from(key);
  flippedKey[31] ^= 0x80;
  assert.throws(() => openMapping(sealed, flippedKey), cannotOpen);
  for (const version of ['tv0.', 'tv2.', 'tv10.']) {
    assert.throws(() => openMapping(version + sealed.slice(4), key), unknownVersion, version);
  }
  // The version is authenticated: the same bytes under another prefix
  // cannot be passed off as this one's.
  const body = Buffer.from(sealed.slice(4), 'base64url');
  const nonce = body.subarray(0, 12);
  const cipher = crypto.createCipheriv('aes-256-gcm', cipherKey, nonce);
  cipher.setAAD(Buffer.from('tv2'));
  const forged = Buffer.concat([nonce, cipher.update('{"EMAIL_1":"x"}'), cipher.final(), cipher.getAuthTag()]);
  assert.throws(() => openMapping(`tv1.${forged.toString('base64url')}`, key), cannotOpen);
});

test('authenticated text that is not a mapping of strings is refused', () => {
  const sealWith = (json) => {
    const nonce = crypto.randomBytes(12);
    const cipher = crypto.createCipheriv('aes-256-gcm', cipherKey, nonce);
    cipher.setAAD(Buffer.from('tv1'));
    return `tv1.${Buffer.concat([nonce, cipher.update(json), cipher.final(), cipher.getAuthTag()]).toString('base64url')}`;
  };
  assert.deepEqual(openMapping(sealWith('{"K":"v"}'), key), { K: 'v' }, 'the fixture seals as sealMapping does');
  for (const json of ['[]', '"x"', 'null', '{"K":1}', '{"K":null}', '{', '']) {
    assert.throws(() => openMapping(sealWith(json), key), cannotOpen, json);
  }
});

test('keys: 32 bytes as a Buffer, a Uint8Array or a secret KeyObject; anything else is InvalidArg', () => {
  const sealed = sealMapping({ K: 'v' }, key);
  for (const good of [new Uint8Array(key), crypto.createSecretKey(key), Buffer.from(key)]) {
    assert.deepEqual(openMapping(sealMapping({ K: 'v' }, good), key), { K: 'v' });
    assert.deepEqual(openMapping(sealed, good), { K: 'v' });
  }
  const { privateKey } = crypto.generateKeyPairSync('ed25519');
  const bad = [
    undefined, null, key.toString('hex'), key.toString('base64'), crypto.randomBytes(31), crypto.randomBytes(33),
    Buffer.alloc(0), new Int8Array(32), new Uint16Array(16), key.buffer.slice(0, 32), new DataView(new ArrayBuffer(32)),
    crypto.createSecretKey(crypto.randomBytes(16)), privateKey, [...key],
  ];
  for (const wrong of bad) {
    assert.throws(() => sealMapping({ K: 'v' }, wrong), invalidKey, String(wrong));
    assert.throws(() => openMapping(sealed, wrong), invalidKey, String(wrong));
  }
});

test('a mapping must be an object of strings; undefined values are left out', () => {
  for (const mapping of [undefined, null, 'K', 7, ['v']]) {
    assert.throws(() => sealMapping(mapping, key), { code: 'InvalidArg', message: 'sealMapping takes a mapping object' });
  }
  for (const value of [null, 7, {}, ['v'], true]) {
    assert.throws(() => sealMapping({ 'K"1': value }, key), { code: 'InvalidArg', message: 'mapping["K\\"1"] must be a string' });
  }
  assert.deepEqual(openMapping(sealMapping({ A: 'a', B: undefined }, key), key), { A: 'a' });
  for (const sealed of [undefined, 7, Buffer.from('tv1.')]) {
    assert.throws(() => openMapping(sealed, key), { code: 'InvalidArg', message: 'openMapping takes a sealed mapping string' });
  }
});
