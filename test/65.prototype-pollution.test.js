'use strict';

// Code that polluted the built-ins after the module loaded must neither see
// the values in a result nor change it. In a child process, so that the
// pollution stays there.

const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const path = require('node:path');

const INDEX = path.join(__dirname, '..', 'index.js');

const SCRIPT = `
const { Anonymizer } = require(${JSON.stringify(INDEX)});
const text = 'Mail jane@example.com or bob@example.org, call 555-123-4567. Jane Doe';
const custom = { person: ['Jane Doe'] };
const anonymizer = new Anonymizer(['email', 'phone']);
const expected = (r) => JSON.stringify([r.entities, Object.values(r.mapping).sort(), Object.keys(r.mapping).length]);
const before = expected(anonymizer.anonymizeWithCustom(text, custom));

let seen = 0;
for (let i = 0; i < 8; i++) {
  Object.defineProperty(Array.prototype, i, { __proto__: null, set(v) { seen += 1; }, configurable: true });
  Object.defineProperty(Object.prototype, i, { __proto__: null, set(v) { seen += 1; }, configurable: true });
}
for (const name of ['entityType', 'value', 'start', 'end', 'anonymizedText', 'mapping', 'entities', 'length']) {
  Object.defineProperty(Object.prototype, name, { __proto__: null, set(v) { seen += 1; }, configurable: true });
}
Object.prototype[Symbol.iterator] = function* () { seen += 1; yield 'x'; };
const originals = { slice: String.prototype.slice, from: Array.from, then: Promise.prototype.then };
String.prototype.slice = function () { seen += 1; return 'x'; };
Array.from = function () { seen += 1; return []; };
Promise.prototype.then = function () { seen += 1; return this; };

// Node's own console needs the built-ins whole again.
function cleanUp() {
  for (let i = 0; i < 8; i++) { delete Array.prototype[i]; delete Object.prototype[i]; }
  for (const name of ['entityType', 'value', 'start', 'end', 'anonymizedText', 'mapping', 'entities', 'length']) {
    delete Object.prototype[name];
  }
  delete Object.prototype[Symbol.iterator];
  String.prototype.slice = originals.slice;
  Array.from = originals.from;
  Promise.prototype.then = originals.then;
}

(async () => {
  const sync = anonymizer.anonymizeWithCustom(text, custom);
  const later = await anonymizer.anonymizeWithCustomAsync(text, custom);
  cleanUp();
  console.log(JSON.stringify({
    same: expected(sync) === before && expected(later) === before,
    own: Object.getOwnPropertyNames(sync.entities[0]).join(','),
    seen,
  }));
})();
`;

test('results stay whole and unseen when prototypes are polluted after loading', () => {
  const r = spawnSync(process.execPath, ['-e', SCRIPT], { encoding: 'utf8' });
  assert.equal(r.status, 0, r.stderr);
  assert.deepEqual(JSON.parse(r.stdout), { same: true, own: 'entityType,value,start,end', seen: 0 });
});

// A name set on Object.prototype is no entry of the caller's mapping, seed
// or terms. Each pollution is one that an entry point would take as its
// own kind of entry, or refuse.
const POLLUTIONS = [
  ['admin', 'INJECTED'],
  ['SECRET', ['jane']],
  ['NUL\0NAME', 'INJECTED'],
];

test('inherited properties are no mapping entries, seeds or term groups', async () => {
  const { Anonymizer, Restorer } = require('textveil');
  const anonymizer = new Anonymizer([]);
  const text = 'admin jane NAME_1 Ann';
  const mapping = { NAME_1: 'Ann' };
  const custom = { name: ['Ann'] };
  const restored = 'admin jane Ann Ann';
  const masked = async (result) => Object.values((await result).mapping);
  const cases = [
    ['deanonymize', () => anonymizer.deanonymize(text, mapping), restored],
    ['deanonymizeAsync', () => anonymizer.deanonymizeAsync(text, mapping), restored],
    ['Restorer#restore', () => new Restorer(mapping).restore(text), restored],
    ['Restorer#write', () => { const r = new Restorer(mapping); return r.write(text) + r.end(); }, restored],
    ['seeded session.mapping', () => anonymizer.session(mapping).mapping, mapping],
    ['seeded session.deanonymize', () => anonymizer.session(mapping).deanonymize(text), restored],
    ['seeded session.restorer', () => anonymizer.session(mapping).restorer().restore(text), restored],
    ['anonymizeWithCustom', () => masked(anonymizer.anonymizeWithCustom(text, custom)), ['Ann']],
    ['anonymizeWithCustomAsync', () => masked(anonymizer.anonymizeWithCustomAsync(text, custom)), ['Ann']],
    ['session.anonymizeWithCustom', () => masked(anonymizer.session().anonymizeWithCustom(text, custom)), ['Ann']],
    ['session.anonymizeText', () => {
      const session = anonymizer.session();
      session.anonymizeText(text, custom);
      return masked(session);
    }, ['Ann']],
  ];
  for (const [key, value] of POLLUTIONS) {
    for (const [name, call, expected] of cases) {
      let out;
      Object.prototype[key] = value;
      try {
        out = call();
      } catch (error) {
        out = Promise.reject(error);
      } finally {
        delete Object.prototype[key];
      }
      assert.deepEqual(await out, expected, `${name} with Object.prototype.${key}`);
    }
  }
});

// A session's mappings hold its seed's keys, which are the caller's: any
// name at all, whatever Object.prototype holds under it.
test('a seeded key is an own entry of every mapping a session gives', () => {
  const { Anonymizer } = require('textveil');
  const anonymizer = new Anonymizer(['email']);
  const seen = [];
  const cases = [
    ['a setter', 'K', { set(value) { seen.push(value); } }],
    ['a read-only value', 'K', { value: 'old', writable: false }],
    ['the __proto__ accessor', '__proto__', null],
  ];
  for (const [name, key, descriptor] of cases) {
    const seed = JSON.parse(`{${JSON.stringify(key)}: "ann@example.com"}`);
    let mappings;
    if (descriptor) Object.defineProperty(Object.prototype, key, { ...descriptor, configurable: true });
    try {
      const session = anonymizer.session(seed);
      mappings = [session.mapping, session.anonymize('mail ann@example.com').mapping];
    } finally {
      if (descriptor) delete Object.prototype[key];
    }
    for (const mapping of mappings) {
      assert.equal(Object.getPrototypeOf(mapping), Object.prototype, name);
      assert.deepEqual(Object.getOwnPropertyDescriptor(mapping, key),
        { value: 'ann@example.com', writable: true, enumerable: true, configurable: true }, name);
      assert.equal(JSON.stringify(mapping), JSON.stringify(seed), name);
    }
  }
  assert.deepEqual(seen, []);
});
