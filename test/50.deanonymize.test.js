'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');

const { Anonymizer } = require('textveil');

const stringExpected = (description) => ({
  code: 'StringExpected',
  message: `Failed to convert JavaScript value \`${description}\` into a native string`,
});

function assertStillWorks(anonymizer) {
  const text = 'hi NAME_1';
  assert.equal(anonymizer.deanonymize(text, { NAME_1: 'Ann' }), 'hi Ann');
  const masked = anonymizer.anonymizeWithCustom('Ann', { name: ['Ann'] });
  assert.equal(anonymizer.deanonymize(masked.anonymizedText, masked.mapping), 'Ann');
}

test('a hand-written mapping restores its keys; undefined values are skipped', () => {
  const anonymizer = new Anonymizer([]);
  const cases = [
    { text: 'hi NAME_1, from NAME_2', mapping: { NAME_1: 'Ann', NAME_2: 'Bo' }, restored: 'hi Ann, from Bo' },
    { text: 'hi NAME_1', mapping: { NAME_1: undefined }, restored: 'hi NAME_1' },
    { text: 'hi NAME_1', mapping: {}, restored: 'hi NAME_1' },
    { text: 'Ü NAME_1 😀', mapping: { NAME_1: 'Zoë' }, restored: 'Ü Zoë 😀' },
    { text: '', mapping: { NAME_1: 'Ann' }, restored: '' },
  ];
  for (const { text, mapping, restored } of cases) {
    assert.equal(anonymizer.deanonymize(text, mapping), restored, text);
  }
});

test('mapping values must be strings', () => {
  const anonymizer = new Anonymizer([]);
  const cases = [
    { value: null, expected: stringExpected('Null') },
    { value: 7, expected: stringExpected('Number') },
    { value: ['Ann'], expected: stringExpected('Object') },
    { value: false, expected: stringExpected('Boolean false ') },
  ];
  for (const { value, expected } of cases) {
    assert.throws(() => anonymizer.deanonymize('hi NAME_1', { NAME_1: value }), expected, String(value));
    assertStillWorks(anonymizer);
  }
});

test('a missing, undefined or null mapping fails with the host\'s own TypeError', () => {
  const anonymizer = new Anonymizer([]);
  for (const args of [[], [undefined], [null]]) {
    assert.throws(() => anonymizer.deanonymize('hi', ...args), {
      name: 'TypeError',
      message: 'Cannot convert undefined or null to object',
    });
    assertStillWorks(anonymizer);
  }
});

test('a mapping key holding a NUL byte is refused with its byte position', () => {
  assert.throws(() => new Anonymizer([]).deanonymize('x', { 'abc\0': 'y' }), {
    code: 'GenericFailure',
    message: 'nul byte found in provided data at position: 3',
  });
});

test('a throwing mapping getter reaches the caller unchanged', () => {
  const thrown = new Error('mapping getter');
  assert.throws(
    () => new Anonymizer([]).deanonymize('x', { get NAME_1() { throw thrown; } }),
    (error) => error === thrown,
  );
});

test('the text is read before the mapping', () => {
  let touched = false;
  const mapping = { get NAME_1() { touched = true; return 'Ann'; } };
  assert.throws(() => new Anonymizer([]).deanonymize(undefined, mapping), stringExpected('Undefined'));
  assert.equal(touched, false);
});

test('results of both masking methods restore, and a mapping getter may re-enter', () => {
  const anonymizer = new Anonymizer(['email', 'ip_address']);
  const text = 'Acme: bob@example.com at 10.0.0.7, Acme again';
  const masked = anonymizer.anonymizeWithCustom(text, { org: ['Acme'] });
  const mapping = {};
  for (const [placeholder, value] of Object.entries(masked.mapping)) {
    Object.defineProperty(mapping, placeholder, {
      enumerable: true,
      get() {
        anonymizer.anonymize('bob@example.com');
        return value;
      },
    });
  }
  assert.equal(anonymizer.deanonymize(masked.anonymizedText, mapping), text);
});
