'use strict';

// Async calls of at most internals.inlineAsyncMaxUnits bytes of input run
// on the calling thread; larger ones on the thread pool. Either way the
// promise gives what the synchronous method gives, rejects with its
// errors, and reads every argument once.

const test = require('node:test');
const assert = require('node:assert/strict');

const { Anonymizer } = require('textveil');

const { inlineAsyncMaxUnits: MAX } = require('../lib/load-addon').loadAddon().internals;
const ALL_TYPES = ['email', 'phone', 'ssn', 'credit_card', 'ip_address', 'url'];
const SENTENCE = 'Mail jane.doe@example.com, call 555-123-4567 or see https://example.org/x. ';

// ASCII, so its length is its size in bytes.
function textOf(bytes) {
  return SENTENCE.repeat(Math.ceil(bytes / SENTENCE.length) + 1).slice(0, bytes);
}

// Placeholders are random: compare what they stand for.
function shape(result) {
  let text = result.anonymizedText;
  for (const [placeholder, value] of Object.entries(result.mapping)) text = text.split(placeholder).join(`<${value}>`);
  const keys = Object.keys(result.mapping).map((key) => key.replace(/_[0-9a-f]{32}$/, ''));
  return { text, keys, values: Object.values(result.mapping), entities: result.entities };
}

const TERMS = { person: ['Jane Doe', 'Bob'], project: ['Falcon'] };
const TERM_BYTES = 'Jane DoeBobFalcon'.length;

// The inputs of each method at a given size in bytes, as the binding counts it.
const METHODS = [
  {
    name: 'anonymizeAsync',
    args: (units) => [textOf(units)],
    same: (a, result, [text]) => assert.deepEqual(shape(result), shape(a.anonymize(text))),
  },
  {
    name: 'anonymizeWithCustomAsync',
    args: (units) => [textOf(units - TERM_BYTES), TERMS],
    same: (a, result, [text, terms]) => assert.deepEqual(shape(result), shape(a.anonymizeWithCustom(text, terms))),
  },
  {
    name: 'deanonymizeAsync',
    args: (units) => {
      const source = new Anonymizer(ALL_TYPES).anonymize(textOf(400));
      const mappingBytes = Object.entries(source.mapping).reduce((n, [k, v]) => n + k.length + v.length, 0);
      const text = (source.anonymizedText + ' ' + 'x'.repeat(units)).slice(0, units - mappingBytes);
      return [text, source.mapping];
    },
    same: (a, result, [text, mapping]) => assert.equal(result, a.deanonymize(text, mapping)),
  },
];

const SIZES = [
  ['well below', 300],
  ['at the limit', MAX],
  ['just past it', MAX + 1],
  ['far past it', 16 * MAX],
];

test('on either side of the limit an async call gives what the sync call gives', async () => {
  const a = new Anonymizer(ALL_TYPES);
  for (const method of METHODS) {
    for (const [where, units] of SIZES) {
      const args = method.args(units);
      method.same(a, await a[method.name](...args), args);
      assert.ok(true, `${method.name} ${where}`);
    }
  }
});

test('an async call settles after the code that made it, inline ones before the next turn of the loop', async () => {
  const a = new Anonymizer(ALL_TYPES);
  for (const method of METHODS) {
    for (const [where, units] of SIZES) {
      const order = [];
      const settled = a[method.name](...method.args(units)).then(() => order.push('settled'));
      setImmediate(() => order.push('next turn'));
      order.push('caller done');
      await settled;
      await new Promise((resolve) => setImmediate(resolve));
      assert.equal(order[0], 'caller done', `${method.name} ${where}`);
      if (units <= MAX) assert.deepEqual(order, ['caller done', 'settled', 'next turn'], `${method.name} ${where}`);
    }
  }
});

test('errors reject the promise, never throw, with the sync error on either side of the limit', async () => {
  const a = new Anonymizer(['email']);
  const thrown = new TypeError('from a getter');
  const small = textOf(100);
  const large = textOf(4 * MAX);
  const cases = [
    ['anonymize', [7]],
    ['anonymizeWithCustom', [small, { person: 'Jane' }]],
    ['anonymizeWithCustom', [large, { person: [1] }]],
    ['anonymizeWithCustom', [small, { get person() { throw thrown; } }]],
    ['anonymizeWithCustom', [large, { get person() { throw thrown; } }]],
    ['deanonymize', [small, { EMAIL_1: 7 }]],
    ['deanonymize', [large, { EMAIL_1: 7 }]],
    ['deanonymize', [small, null]],
  ];
  for (const [method, args] of cases) {
    let expected;
    try {
      a[method](...args);
    } catch (error) {
      expected = error;
    }
    assert.ok(expected, `${method} did not throw`);
    let promise;
    assert.doesNotThrow(() => { promise = a[`${method}Async`](...args); }, method);
    await assert.rejects(promise, (error) => {
      if (expected === thrown) return error === thrown;
      assert.equal(error.code, expected.code);
      assert.equal(error.message, expected.message);
      return true;
    }, method);
  }
  let promise;
  assert.doesNotThrow(() => { promise = Anonymizer.prototype.anonymizeAsync.call({}, small); });
  await assert.rejects(promise, { code: 'InvalidArg' });
});

// What a call does to its argument: every trap, in order.
function traced(target, log) {
  return new Proxy(target, {
    get: (t, key, receiver) => { log.push(`get ${String(key)}`); return Reflect.get(t, key, receiver); },
    ownKeys: (t) => { log.push('ownKeys'); return Reflect.ownKeys(t); },
    getOwnPropertyDescriptor: (t, key) => { log.push(`own ${String(key)}`); return Reflect.getOwnPropertyDescriptor(t, key); },
    has: (t, key) => { log.push(`has ${String(key)}`); return Reflect.has(t, key); },
  });
}

test('an async call reads its arguments as the sync call does, once, on either side of the limit', async () => {
  const a = new Anonymizer(ALL_TYPES);
  const source = a.anonymize('jane@example.com and bob@example.org');
  for (const units of [300, 4 * MAX]) {
    const text = textOf(units);
    const calls = [
      ['anonymizeWithCustom', (log) => [text, traced({ person: ['Jane Doe'], x: ['Bob'] }, log)]],
      ['deanonymize', (log) => [source.anonymizedText + text, traced({ ...source.mapping }, log)]],
    ];
    for (const [method, argsWith] of calls) {
      const syncLog = [];
      const expected = a[method](...argsWith(syncLog));
      const asyncLog = [];
      const result = await a[`${method}Async`](...argsWith(asyncLog));
      assert.deepEqual(asyncLog, syncLog, `${method} at ${units}`);
      if (method === 'deanonymize') assert.equal(result, expected);
      else assert.deepEqual(shape(result), shape(expected));
    }
  }
});

test('many calls in flight, inline and on the pool, each settle with their own result', async () => {
  const instances = [new Anonymizer(ALL_TYPES), new Anonymizer(['email', 'phone'])];
  const calls = [];
  for (let i = 0; i < 400; i++) {
    const a = instances[i % 2];
    const text = `call ${i}: user${i}@example.com 555-123-${1000 + i} `.repeat(i % 5 === 0 ? 200 : 1 + (i % 7));
    const custom = { id: [`call ${i}`] };
    calls.push(a.anonymizeAsync(text).then((r) => ({ a, text, r })));
    calls.push(a.anonymizeWithCustomAsync(text, custom).then((r) => ({ a, text, custom, r })));
  }
  const restored = [];
  for (const { a, text, custom, r } of await Promise.all(calls)) {
    const expected = custom ? a.anonymizeWithCustom(text, custom) : a.anonymize(text);
    assert.deepEqual(shape(r), shape(expected));
    restored.push(a.deanonymizeAsync(r.anonymizedText, r.mapping).then((back) => assert.equal(back, text)));
  }
  await Promise.all(restored);
});
