'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');

const textveil = require('textveil');
const { Anonymizer } = textveil;

const addonPath = path.join(path.dirname(require.resolve('textveil')), 'build/release/Release/textveil.node');

test('the addon exports Anonymizer and the package\'s internals; the CommonJS and ESM entries export the same classes', async () => {
  assert.deepEqual(Reflect.ownKeys(require(addonPath)), ['Anonymizer', 'internals']);
  const names = [
    'Anonymizer', 'AnonymizerSession', 'Restorer', 'createAnonymizer', 'toStringOffsets', 'sealMapping', 'openMapping',
    'memoryStore',
  ];
  assert.deepEqual(Reflect.ownKeys(textveil), names);
  const esm = await import('textveil');
  assert.deepEqual(Object.keys(esm).sort(), [...names, 'default'].sort());
  for (const name of names) assert.equal(esm[name], textveil[name], name);
  // `import textveil from 'textveil'` type-checks against index.d.ts, so it must run too.
  assert.deepEqual(Reflect.ownKeys(esm.default), names);
  for (const name of names) assert.equal(esm.default[name], textveil[name], name);
});

test('package.json is exported, for tools that read the version', () => {
  const fs = require('node:fs');
  const own = JSON.parse(fs.readFileSync(path.join(__dirname, '..', 'package.json'), 'utf8'));
  assert.equal(require('textveil/package.json').version, own.version);
});

test('Anonymizer is a class named Anonymizer with its prototype methods and no statics', () => {
  assert.equal(typeof Anonymizer, 'function');
  assert.equal(Anonymizer.name, 'Anonymizer');
  const methods = ['anonymize', 'anonymizeAsync', 'anonymizeJson', 'anonymizeWithCustom', 'anonymizeWithCustomAsync',
    'createMaskStream', 'deanonymize', 'deanonymizeAsync', 'loadSession', 'session'];
  assert.deepEqual(
    Object.getOwnPropertyNames(Anonymizer.prototype).filter((n) => n !== 'constructor').sort(),
    methods,
  );
  for (const name of methods) {
    const descriptor = Object.getOwnPropertyDescriptor(Anonymizer.prototype, name);
    assert.equal(typeof descriptor.value, 'function', name);
    assert.equal(descriptor.value.name, name);
    assert.equal(descriptor.writable, true, name);
    assert.equal(descriptor.enumerable, true, name);
    assert.equal(descriptor.configurable, true, name);
  }
  const functionOwn = new Set(['length', 'name', 'prototype', 'arguments', 'caller']);
  assert.deepEqual(Object.getOwnPropertyNames(Anonymizer).filter((n) => !functionOwn.has(n)), []);
  assert.deepEqual(Object.getOwnPropertySymbols(Anonymizer), []);
});

test('instances carry no own properties and inherit from the class', () => {
  const anonymizer = new Anonymizer(['email']);
  assert.ok(anonymizer instanceof Anonymizer);
  assert.deepEqual(Reflect.ownKeys(anonymizer), []);
});

test('a subclass inherits the methods and its instances mask', () => {
  class Labelled extends Anonymizer {
    maskedText(text) {
      return this.anonymize(text).anonymizedText;
    }
  }
  const masked = new Labelled(['email']).maskedText('mail bob@example.com');
  assert.match(masked, /^mail EMAIL_[0-9a-f]{32}$/);
});
