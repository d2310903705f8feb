'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');

const { Anonymizer } = require('textveil');

function assertStillWorks(anonymizer) {
  const text = 'Acme writes';
  const { anonymizedText, mapping } = anonymizer.anonymizeWithCustom(text, { org: ['Acme'] });
  assert.match(anonymizedText, /^ORG_[0-9a-f]{32} writes$/);
  assert.equal(anonymizer.deanonymize(anonymizedText, mapping), text);
}

// Placeholders are random; compare what was found and where.
function found(result) {
  return { entities: result.entities, values: Object.values(result.mapping).sort() };
}

test('no custom entities (missing, undefined, null, empty object) behaves like anonymize', () => {
  const anonymizer = new Anonymizer(['email']);
  const text = 'Acme mails bob@example.com';
  const expected = found(anonymizer.anonymize(text));
  for (const args of [[], [undefined], [null], [{}]]) {
    assert.deepEqual(found(anonymizer.anonymizeWithCustom(text, ...args)), expected, String(args[0]));
  }
});

test('custom terms are found as literal text, also by an instance without patterns', () => {
  const result = new Anonymizer([]).anonymizeWithCustom('Project a.b+c for Acme and acme', {
    Employee_ID: ['a.b+c'],
    org: ['Acme'],
  });
  assert.deepEqual(result.entities, [
    { entityType: 'Employee_ID', value: 'a.b+c', start: 8, end: 13 },
    { entityType: 'org', value: 'Acme', start: 18, end: 22 },
  ]);
  assert.match(result.anonymizedText, /^Project EMPLOYEE_ID_[0-9a-f]{32} for ORG_[0-9a-f]{32} and acme$/);
});

test('a built-in name used as a key, in any case, gives that type', () => {
  const { entities } = new Anonymizer([]).anonymizeWithCustom('id 77-A', { Credit_Card: ['77-A'] });
  assert.deepEqual(entities.map((e) => e.entityType), ['creditcard']);
});

test('two keys naming one type (EMAIL and email) both have their terms masked', () => {
  const text = 'alpha, beta and gamma';
  const result = new Anonymizer([]).anonymizeWithCustom(text, { EMAIL: ['alpha'], email: ['beta'] });
  assert.deepEqual(result.entities.map((e) => [e.entityType, e.value]), [['email', 'alpha'], ['email', 'beta']]);
  assert.match(result.anonymizedText, /^EMAIL_[0-9a-f]{32}, EMAIL_[0-9a-f]{32} and gamma$/);
});

test('custom terms and patterns mask together and restore', () => {
  const anonymizer = new Anonymizer(['email']);
  const text = 'Ünïcode Ltd: bob@example.com';
  const result = anonymizer.anonymizeWithCustom(text, { company: ['Ünïcode Ltd'] });
  assert.deepEqual(result.entities.map((e) => e.entityType), ['company', 'email']);
  assert.equal(result.entities[1].start, Buffer.byteLength('Ünïcode Ltd: '));
  assert.equal(anonymizer.deanonymize(result.anonymizedText, result.mapping), text);
});

test('property values: undefined is skipped, others must be arrays of strings', () => {
  const anonymizer = new Anonymizer([]);
  assert.deepEqual(anonymizer.anonymizeWithCustom('Acme', { org: undefined, x: ['Acme'] }).entities.length, 1);
  const notAnArray = { code: 'InvalidArg', message: 'Given napi value is not an array' };
  const cases = [
    { value: null, expected: notAnArray },
    { value: 'Acme', expected: notAnArray },
    { value: 7, expected: notAnArray },
    { value: { 0: 'Acme', length: 1 }, expected: notAnArray },
    {
      value: ['Acme', 7],
      expected: { code: 'StringExpected', message: 'Failed to convert JavaScript value `Number` into a native string' },
    },
    {
      // eslint-disable-next-line no-sparse-arrays
      value: ['Acme', , 'Beta'],
      expected: { code: 'StringExpected', message: 'Failed to convert JavaScript value `Undefined` into a native string' },
    },
  ];
  for (const { value, expected } of cases) {
    assert.throws(() => anonymizer.anonymizeWithCustom('Acme', { org: value }), expected, String(value));
    assertStillWorks(anonymizer);
  }
});

test('a key holding a NUL byte is refused with its byte position', () => {
  const cases = [
    { key: 'abc\0def', position: 3 },
    { key: '\0', position: 0 },
    { key: 'é\0', position: 2 },
  ];
  const anonymizer = new Anonymizer([]);
  for (const { key, position } of cases) {
    assert.throws(() => anonymizer.anonymizeWithCustom('x', { [key]: ['x'] }), {
      code: 'GenericFailure',
      message: `nul byte found in provided data at position: ${position}`,
    });
    assertStillWorks(anonymizer);
  }
});

test('a throwing getter or Proxy trap reaches the caller as the very value thrown', () => {
  const thrown = new TypeError('caller owned');
  const cases = [
    { name: 'getter', value: { get org() { throw thrown; } } },
    { name: 'ownKeys trap', value: new Proxy({}, { ownKeys() { throw thrown; } }) },
    {
      name: 'get trap',
      value: new Proxy({ org: ['x'] }, { get() { throw thrown; } }),
    },
    { name: 'term getter', value: { org: Object.defineProperty(['a'], 1, { get() { throw thrown; } }) } },
  ];
  const anonymizer = new Anonymizer([]);
  for (const { name, value } of cases) {
    assert.throws(() => anonymizer.anonymizeWithCustom('x', value), (error) => error === thrown, name);
    assertStillWorks(anonymizer);
  }
  const primitive = Symbol('thrown');
  assert.throws(
    () => anonymizer.anonymizeWithCustom('x', { get org() { throw primitive; } }),
    (error) => error === primitive,
  );
  assertStillWorks(anonymizer);
});

test('a getter may call the same instance while its arguments are read', () => {
  const anonymizer = new Anonymizer(['email']);
  let inner;
  const custom = {
    get org() {
      inner = anonymizer.anonymize('inner bob@example.com');
      return ['Acme'];
    },
  };
  const outer = anonymizer.anonymizeWithCustom('Acme writes to eve@example.com', custom);
  assert.deepEqual(inner.entities.map((e) => e.value), ['bob@example.com']);
  assert.deepEqual(outer.entities.map((e) => e.value), ['Acme', 'eve@example.com']);
});

test('a text that is not a string fails before the custom entities are looked at', () => {
  let touched = false;
  const custom = { get org() { touched = true; return ['x']; } };
  assert.throws(() => new Anonymizer([]).anonymizeWithCustom(42, custom), { code: 'StringExpected' });
  assert.equal(touched, false);
});

test('only own keys are read: inherited enumerable ones are not the caller\'s terms', () => {
  const custom = Object.create({ org: ['Acme'] });
  custom.name = ['Ann'];
  const { entities } = new Anonymizer([]).anonymizeWithCustom('Acme and Ann', custom);
  assert.deepEqual(entities.map((e) => e.entityType), ['name']);
});

test('property names with lone surrogates still have their terms masked and restored', () => {
  const anonymizer = new Anonymizer([]);
  const text = 'Hi Ann and Bob';
  const { anonymizedText, mapping, entities } = anonymizer.anonymizeWithCustom(text, {
    '\uD800x': ['Ann'],
    'K\uDC00': ['Bob'],
  });
  assert.deepEqual(entities.map((e) => [e.entityType, e.value]), [['\uFFFDx', 'Ann'], ['K\uFFFD', 'Bob']]);
  assert.ok(!anonymizedText.includes('Ann') && !anonymizedText.includes('Bob'), anonymizedText);
  assert.equal(anonymizer.deanonymize(anonymizedText, mapping), text);
  assert.equal(anonymizer.deanonymize('x K\uDC00y z', { 'K\uDC00y': 'Bob' }), 'x Bob z');
});
