'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');

const { Anonymizer } = require('textveil');

const ALL_TYPES = ['email', 'phone', 'ssn', 'credit_card', 'ip_address', 'url'];

test('an empty text gives an empty result of the same shape', () => {
  const result = new Anonymizer(ALL_TYPES).anonymize('');
  assert.deepEqual(result, { anonymizedText: '', mapping: {}, entities: [] });
  assert.equal(Object.getPrototypeOf(result.mapping), Object.prototype);
  assert.ok(Array.isArray(result.entities));
});

test('result and entity properties come in their fixed order', () => {
  const result = new Anonymizer(['email']).anonymize('mail bob@example.com now');
  assert.deepEqual(Object.keys(result), ['anonymizedText', 'mapping', 'entities']);
  assert.equal(result.entities.length, 1);
  assert.deepEqual(Object.keys(result.entities[0]), ['entityType', 'value', 'start', 'end']);
});

test('each built-in type reports its entityType text', () => {
  const cases = [
    { type: 'email', text: 'bob@example.com', entityType: 'email' },
    { type: 'credit_card', text: '4111111111111111', entityType: 'creditcard' },
    { type: 'ip_address', text: '192.168.10.1', entityType: 'ipaddress' },
    { type: 'ssn', text: '123-45-6789', entityType: 'ssn' },
    { type: 'url', text: 'https://example.org/a', entityType: 'url' },
  ];
  for (const { type, text, entityType } of cases) {
    const { entities } = new Anonymizer([type]).anonymize(`see ${text} here`);
    assert.deepEqual(entities, [{ entityType, value: text, start: 4, end: 4 + text.length }], type);
  }
});

test('offsets count UTF-8 bytes of the input', () => {
  const cases = ['café ', 'über straße ', '😀 ', 'ünïcödé → '];
  for (const prefix of cases) {
    const text = `${prefix}bob@example.com`;
    const [entity] = new Anonymizer(['email']).anonymize(text).entities;
    const bytes = Buffer.from(text);
    assert.equal(entity.start, Buffer.byteLength(prefix), prefix);
    assert.ok(entity.start > text.indexOf('bob'), prefix);
    assert.equal(bytes.subarray(entity.start, entity.end).toString(), 'bob@example.com');
  }
});

test('one placeholder per distinct value, and every occurrence replaced', () => {
  const text = 'from a@b.io to c@d.io, cc a@b.io';
  const result = new Anonymizer(['email']).anonymize(text);
  assert.equal(result.entities.length, 3);
  assert.deepEqual(Object.values(result.mapping).sort(), ['a@b.io', 'c@d.io']);
  for (const [placeholder, value] of Object.entries(result.mapping)) {
    assert.match(placeholder, /^EMAIL_[0-9a-f]{32}$/);
    assert.equal(result.anonymizedText.split(placeholder).length - 1, value === 'a@b.io' ? 2 : 1);
  }
  assert.ok(!result.anonymizedText.includes('@'));
});

test('masking then restoring gives the text back', () => {
  const anonymizer = new Anonymizer(ALL_TYPES);
  const texts = [
    'Contact bob@example.com or visit https://example.org/x from 10.1.2.3.',
    'naïve café: card 4111 1111 1111 1111, ssn 123-45-6789 😀',
    'nothing to hide',
  ];
  for (const text of texts) {
    const { anonymizedText, mapping } = anonymizer.anonymize(text);
    assert.equal(anonymizer.deanonymize(anonymizedText, mapping), text);
  }
});

test('anonymize ignores a second argument, even a custom-entities object', () => {
  const result = new Anonymizer(['email']).anonymize('Acme Corp writes to bob@example.com', { org: ['Acme'] });
  assert.ok(result.anonymizedText.startsWith('Acme Corp writes to EMAIL_'));
  assert.deepEqual(result.entities.map((e) => e.entityType), ['email']);
});

test('an instance built from an empty list returns the text unchanged', () => {
  const text = 'bob@example.com 4111111111111111';
  assert.deepEqual(new Anonymizer([]).anonymize(text), { anonymizedText: text, mapping: {}, entities: [] });
});

test('after an overlap the search goes on, so no match is left in the clear', () => {
  const cases = [
    { types: ['phone', 'credit_card', 'ssn'], text: 'Call 555-123-4567 4111 1111 1111 1111',
      values: [['phone', '555-123-4567'], ['creditcard', '4111 1111 1111 1111']] },
    { types: ['phone', 'credit_card', 'ssn'], text: 'ssn 123-45-6789 4111-1111-1111-1111.',
      values: [['ssn', '123-45-6789'], ['creditcard', '4111-1111-1111-1111']] },
    { types: ALL_TYPES, text: 'card 4111 1111 1111 1111.jane@example.com',
      values: [['creditcard', '4111 1111 1111 1111'], ['email', '.jane@example.com']] },
    { types: ALL_TYPES, text: '1.1.1.111-222-333-4444',
      values: [['ipaddress', '1.1.1.111'], ['phone', '222-333-4444']] },
    { types: ['credit_card'], custom: { ref: ['Ref 4111'] }, text: 'Ref 4111 1111 1111 1111 2222',
      values: [['ref', 'Ref 4111'], ['creditcard', '1111 1111 1111 2222']] },
  ];
  for (const { types, custom, text, values } of cases) {
    const anonymizer = new Anonymizer(types);
    const result = custom ? anonymizer.anonymizeWithCustom(text, custom) : anonymizer.anonymize(text);
    assert.deepEqual(result.entities.map((e) => [e.entityType, e.value]), values, text);
    const outsidePlaceholders = result.anonymizedText.replace(/[A-Z_]+_[0-9a-f]{32}/g, '');
    assert.doesNotMatch(outsidePlaceholders, /\d/, `digits left in the clear: ${result.anonymizedText}`);
    assert.equal(anonymizer.deanonymize(result.anonymizedText, result.mapping), text);
  }
});
