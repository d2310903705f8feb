'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');

const { Anonymizer } = require('textveil');

const SAMPLE = 'bob@example.com 192.168.0.1 https://example.org/page 123-45-6789 4111111111111111';

function detectedTypes(anonymizer, text = SAMPLE) {
  return anonymizer.anonymize(text).entities.map((e) => e.entityType);
}

const invalidEntityType = {
  code: 'GenericFailure',
  message: "Invalid entity type: Custom entity types don't use regex patterns",
};
const notAnArray = { code: 'InvalidArg', message: 'Given napi value is not an array' };

test('accepted lists select the listed built-in types, in any letter case', () => {
  const cases = [
    { list: [], types: [] },
    { list: ['email'], types: ['email'] },
    { list: ['EMAIL', 'Ip_Address'], types: ['email', 'ipaddress'] },
    { list: ['email', 'EMAIL', 'Email'], types: ['email'] },
    { list: ['URL', 'credit_card'], types: ['url', 'creditcard'] },
  ];
  for (const { list, types } of cases) {
    assert.deepEqual([...new Set(detectedTypes(new Anonymizer(list)))].sort(), types.sort(), list.join());
  }
});

test('a type listed three times masks like the type listed once', () => {
  const text = 'a@b.io and c@d.io, again a@b.io';
  const once = new Anonymizer(['EMAIL']).anonymize(text);
  const thrice = new Anonymizer(['email', 'EMAIL', 'Email']).anonymize(text);
  assert.deepEqual(thrice.entities, once.entities);
  assert.deepEqual(Object.values(thrice.mapping).sort(), Object.values(once.mapping).sort());
});

test('a name that selects no built-in type makes construction fail', () => {
  const lists = [
    ['EMAIL', 'creditcard'],
    ['ipaddress'],
    ['credit-card'],
    [''],
    ['Employee_ID'],
  ];
  for (const list of lists) {
    assert.throws(() => new Anonymizer(list), invalidEntityType, JSON.stringify(list));
  }
});

test('the entityType text of a result, passed back to the constructor, is refused', () => {
  const [entity] = new Anonymizer(['credit_card']).anonymize('card 4111111111111111').entities;
  assert.equal(entity.entityType, 'creditcard');
  assert.throws(() => new Anonymizer([entity.entityType]), invalidEntityType);
});

test('the list must be an array of strings', () => {
  const cases = [
    { args: [], expected: notAnArray },
    { args: ['email'], expected: notAnArray },
    { args: [{ 0: 'email', length: 1 }], expected: notAnArray },
    { args: [new Proxy(['email'], {})], expected: notAnArray },
    {
      args: [['email', 42]],
      expected: { code: 'StringExpected', message: 'Failed to convert JavaScript value `Number` into a native string' },
    },
    {
      // eslint-disable-next-line no-sparse-arrays
      args: [['email', , 'url']],
      expected: { code: 'StringExpected', message: 'Failed to convert JavaScript value `Undefined` into a native string' },
    },
  ];
  for (const { args, expected } of cases) {
    assert.throws(() => new Anonymizer(...args), expected, JSON.stringify(args));
  }
});

test('an element getter that throws reaches the caller unchanged', () => {
  const thrown = new RangeError('from the getter');
  const list = ['email'];
  Object.defineProperty(list, 1, { get() { throw thrown; }, enumerable: true });
  assert.throws(() => new Anonymizer(list), (error) => error === thrown);
});

test('a second argument is not read', () => {
  const trap = new Proxy({}, { get() { throw new Error('read'); }, ownKeys() { throw new Error('read'); } });
  assert.deepEqual(detectedTypes(new Anonymizer(['email'], trap)), ['email']);
});

test('calling the class without new is refused and wraps nothing', () => {
  assert.throws(() => Anonymizer(['email']), {
    code: 'InvalidArg',
    message: "Class constructor Anonymizer cannot be invoked without 'new'",
  });
  const receiver = {};
  assert.throws(() => Anonymizer.call(receiver, ['email']), { code: 'InvalidArg' });
  assert.throws(() => Anonymizer.prototype.anonymize.call(receiver, 'x'), { code: 'InvalidArg' });
});

test('objects built from different lists detect different types; each restores the other\'s mapping', () => {
  const text = 'write to bob@example.com from 10.0.0.1';
  const emails = new Anonymizer(['email']);
  const addresses = new Anonymizer(['ip_address']);
  assert.deepEqual(detectedTypes(emails, text), ['email']);
  assert.deepEqual(detectedTypes(addresses, text), ['ipaddress']);
  const masked = emails.anonymize(text);
  assert.equal(addresses.deanonymize(masked.anonymizedText, masked.mapping), text);
  const other = addresses.anonymize(text);
  assert.equal(emails.deanonymize(other.anonymizedText, other.mapping), text);
});
