'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const { Anonymizer } = require('textveil');
const { runWithMemoryLimit } = require('./support/memory-limited.cjs');

const stringExpected = (description) => ({
  code: 'StringExpected',
  message: `Failed to convert JavaScript value \`${description}\` into a native string`,
});
const notAnArray = { code: 'InvalidArg', message: 'Given napi value is not an array' };
const notAnAnonymizer = {
  code: 'InvalidArg',
  message: 'Failed to unwrap exclusive reference of `Anonymizer` type from napi value',
};
const hostTypeError = { name: 'TypeError', message: 'Cannot convert undefined or null to object' };

function named() {}
const circular = { card: '4111111111111111' };
circular.self = circular;

// Each wrong value with the description its failed string read gives.
const WRONG_VALUES = [
  { name: 'number', value: 4111111111111111, description: 'Number' },
  { name: 'boolean', value: true, description: 'Boolean true ' },
  { name: 'object', value: { ssn: '123-45-6789' }, description: 'Object' },
  { name: 'circular object', value: circular, description: 'Object' },
  { name: 'function', value: named, description: 'function named(..) ' },
  { name: 'arrow function', value: (() => () => {})(), description: 'function anonymous(..) ' },
  { name: 'undefined', value: undefined, description: 'Undefined' },
  { name: 'null', value: null, description: 'Null' },
  { name: 'symbol', value: Symbol('s'), description: 'Symbol' },
  { name: 'bigint', value: 4111111111111111n, description: 'Unknown' },
];

function assertStillWorks(anonymizer) {
  const text = 'write to bob@example.com';
  const { anonymizedText, mapping } = anonymizer.anonymize(text);
  assert.match(anonymizedText, /^write to EMAIL_[0-9a-f]{32}$/);
  assert.equal(anonymizer.deanonymize(anonymizedText, mapping), text);
}

test('wrong argument types: each method throws the expected code and message', () => {
  const anonymizer = new Anonymizer(['email']);
  const calls = [
    { method: 'constructor', call: (v) => new Anonymizer(v), expected: () => notAnArray },
    { method: 'anonymize', call: (v) => anonymizer.anonymize(v), expected: (d) => stringExpected(d) },
    {
      method: 'anonymizeWithCustom text',
      call: (v) => anonymizer.anonymizeWithCustom(v, { org: ['Acme'] }),
      expected: (d) => stringExpected(d),
    },
    { method: 'deanonymize text', call: (v) => anonymizer.deanonymize(v, {}), expected: (d) => stringExpected(d) },
  ];
  for (const { method, call, expected } of calls) {
    for (const { name, value, description } of WRONG_VALUES) {
      assert.throws(() => call(value), expected(description), `${method}: ${name}`);
      assertStillWorks(anonymizer);
    }
  }
});

test('second arguments that are not objects: null and undefined are no input, primitives hold no keys', () => {
  const anonymizer = new Anonymizer(['email']);
  const text = 'bob@example.com';
  for (const { name, value } of WRONG_VALUES) {
    if (typeof value === 'object' && value !== null) continue;
    const masked = anonymizer.anonymizeWithCustom(text, value);
    assert.deepEqual(masked.entities.map((e) => e.value), [text], `anonymizeWithCustom: ${name}`);
    if (value === undefined || value === null) {
      assert.throws(() => anonymizer.deanonymize(text, value), hostTypeError, `deanonymize: ${name}`);
    } else {
      assert.equal(anonymizer.deanonymize(text, value), text, `deanonymize: ${name}`);
    }
    assertStillWorks(anonymizer);
  }
  assert.throws(() => anonymizer.anonymizeWithCustom(text, 'ab'), notAnArray);
  assertStillWorks(anonymizer);
});

test('an error message never carries the content of the argument', () => {
  const anonymizer = new Anonymizer(['email']);
  const secrets = [4111111111111111, { card: '4111111111111111' }, [4111111111111111], circular];
  for (const secret of secrets) {
    assert.throws(() => anonymizer.anonymize(secret), (error) => !/4111/.test(error.message));
  }
});

test('describing an object runs none of its code', () => {
  let ran = false;
  const value = {
    toJSON() { ran = true; return 'x'; },
    get field() { ran = true; return 'x'; },
  };
  const proxy = new Proxy({}, { get() { ran = true; }, ownKeys() { ran = true; return []; } });
  const anonymizer = new Anonymizer([]);
  assert.throws(() => anonymizer.anonymize(value), stringExpected('Object'));
  assert.throws(() => anonymizer.anonymize(proxy), stringExpected('Object'));
  assert.equal(ran, false);
});

test('a throwing name getter of a function argument is what the caller gets', () => {
  const anonymizer = new Anonymizer(['email']);
  const thrown = new RangeError('name getter');
  const errorName = Object.defineProperty(() => {}, 'name', { get() { throw thrown; } });
  assert.throws(() => anonymizer.anonymize(errorName), (error) => error === thrown);
  const stringName = Object.defineProperty(() => {}, 'name', { get() { throw 'plain text'; } });
  assert.throws(() => anonymizer.anonymize(stringName), { code: 'GenericFailure', message: 'plain text' });
  const numberName = Object.defineProperty(() => {}, 'name', { value: 7 });
  assert.throws(() => anonymizer.anonymize(numberName), stringExpected('function anonymous(..) '));
  assertStillWorks(anonymizer);
});

test('a receiver that is not an Anonymizer fails to unwrap, for every method', () => {
  const anonymizer = new Anonymizer(['email']);
  const receivers = [
    { name: 'plain object', value: {} },
    { name: 'object with the prototype', value: Object.create(Anonymizer.prototype) },
    { name: 'the prototype', value: Anonymizer.prototype },
    { name: 'undefined', value: undefined },
    { name: 'number', value: 7 },
  ];
  const methods = [
    (self) => Anonymizer.prototype.anonymize.call(self, 'bob@example.com'),
    (self) => Anonymizer.prototype.anonymizeWithCustom.call(self, 'bob@example.com', null),
    (self) => Anonymizer.prototype.deanonymize.call(self, 'x', {}),
  ];
  for (const { name, value } of receivers) {
    for (const method of methods) {
      assert.throws(() => method(value), notAnAnonymizer, name);
      assertStillWorks(anonymizer);
    }
  }
});

test('an object that other native code wrapped is not taken for an Anonymizer', (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'textveil-foreign-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const addon = path.join(dir, 'foreign-wrap.node');
  const headers = require('node-api-headers').include_dir;
  execFileSync('cc', ['-shared', '-fPIC', '-I', headers, '-o', addon, path.join(__dirname, 'fixtures/foreign-wrap.c')]);
  const foreign = require(addon).makeWrapped();
  const anonymizer = new Anonymizer(['email']);
  assert.throws(() => Anonymizer.prototype.anonymize.call(foreign, 'bob@example.com'), notAnAnonymizer);
  assert.throws(() => Anonymizer.prototype.deanonymize.call(foreign, 'x', {}), notAnAnonymizer);
  assertStillWorks(anonymizer);
});

test('engine errors reach JavaScript as GenericFailure with the engine\'s message', () => {
  assert.throws(() => new Anonymizer(['email', 'creditcard']), {
    code: 'GenericFailure',
    message: "Invalid entity type: Custom entity types don't use regex patterns",
  });
});

test('thrown errors are plain Error objects with a code', () => {
  const anonymizer = new Anonymizer([]);
  const thrown = [() => new Anonymizer('email'), () => anonymizer.anonymize(1), () => new Anonymizer(['x'])];
  for (const call of thrown) {
    assert.throws(call, (error) => Object.getPrototypeOf(error) === Error.prototype && typeof error.code === 'string');
  }
});

// Outputs of gigabytes are refused before they are built, and memory that
// runs out anyway is a coded error: never an abort, and the instance keeps
// working. In a child under `ulimit -v`, with the local build (a sanitizer
// runtime reserves more than the limit allows).
test('outputs past the string limit are refused up front, memory running out is a coded error', () => {
  const script = `
    const { Anonymizer, Restorer } = require(${JSON.stringify(path.join(__dirname, '..', 'index.js'))});
    const a = new Anonymizer(['email']);
    const outcomes = [
      () => a.deanonymize('a'.repeat(1e5), { '': 'x'.repeat(1e5) }),
      () => a.deanonymize('aaaa', { aaaa: 'bbb'.repeat(1000), bbb: 'cc'.repeat(1000), cc: 'd'.repeat(1000), d: 'e'.repeat(1000) }),
      () => a.anonymizeWithCustom('a'.repeat(1e4), { ['N'.repeat(1e6)]: ['a'] }),
      () => a.session().anonymizeWithCustom('a'.repeat(1e4), { ['N'.repeat(1e6)]: ['a'] }),
      () => new Restorer({ '': 'x'.repeat(1e5) }).restore('a'.repeat(1e5)),
      // A hundred million placeholders pass the limit: said before they are all found.
      () => a.anonymizeWithCustom('a'.repeat(1e8), { N: ['a'] }),
      // With a one-byte key they would not, but a hundred million entities do not fit in 2 GB.
      () => a.session({ X: 'a' }).anonymizeWithCustom('a'.repeat(1e8), { N: ['a'] }),
    ].map((call) => { try { call(); return 'returned'; } catch (e) { return e.code + ': ' + e.message; } });
    outcomes.push(a.anonymize('mail bob@example.com').entities.length);
    console.log(JSON.stringify(outcomes));
  `;
  const tooLarge = 'GenericFailure: Output too large: the result would be longer than 536870888 bytes of UTF-8';
  assert.deepEqual(runWithMemoryLimit(script), [tooLarge, tooLarge, tooLarge, tooLarge, tooLarge, tooLarge, 'GenericFailure: Out of memory', 1]);
});
