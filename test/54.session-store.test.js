'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');

const { Anonymizer, createAnonymizer, memoryStore, openMapping, sealMapping } = require('textveil');
const { checkStoreContract, sleep } = require('./support/store-contract.cjs');

const key = crypto.randomBytes(32);
const options = { key, ttl: 60 };

async function storedMapping(store, id) {
  const stored = await store.get(id);
  return stored === undefined ? undefined : openMapping(stored.sealed, key);
}

const placeholderOf = (mapping, value) => Object.keys(mapping).find((k) => mapping[k] === value);

test('the memory store keeps the store contract', (t) => checkStoreContract(t, memoryStore));

test('a session loaded from a store saves and loads again with its placeholders', async () => {
  for (const anonymizer of [new Anonymizer(['email']), createAnonymizer()]) {
    const store = memoryStore();
    const first = await anonymizer.loadSession(store, 'conversation', options);
    assert.equal(first.size, 0, 'a fresh session when none is stored');
    const { anonymizedText } = first.anonymize('ann@example.com to bob@example.com');
    await first.save();
    assert.equal((await store.get('conversation')).version, 1);
    assert.deepEqual(await storedMapping(store, 'conversation'), first.mapping);

    const later = await anonymizer.loadSession(store, 'conversation', options);
    assert.deepEqual(later.mapping, first.mapping);
    assert.equal(later.anonymize('ann@example.com to bob@example.com').anonymizedText, anonymizedText);
    later.anonymize('cy@example.com');
    await later.save();
    await later.save();
    const stored = await store.get('conversation');
    assert.equal(stored.version, 3, 'each save compares with what the one before wrote');
    assert.deepEqual(openMapping(stored.sealed, key), later.mapping);
  }
});

test('two replicas saving one conversation at once keep both sessions\' placeholders', async () => {
  const anonymizer = new Anonymizer(['email']);
  const store = memoryStore();
  const seed = await anonymizer.loadSession(store, 'c', options);
  seed.anonymize('seed@example.com');
  await seed.save();

  const one = await anonymizer.loadSession(store, 'c', options);
  const two = await anonymizer.loadSession(store, 'c', options);
  const texts = {
    one: one.anonymize('ann@example.com').anonymizedText,
    two: two.anonymize('bob@example.com and seed@example.com').anonymizedText,
  };
  const before = { one: one.mapping, two: two.mapping };
  await Promise.all([one.save(), two.save()]);

  const stored = await storedMapping(store, 'c');
  assert.deepEqual(stored, { ...before.one, ...before.two }, 'every placeholder of both, each with its value');
  assert.equal(Object.keys(stored).length, 3);
  assert.equal((await store.get('c')).version, 3);
  // The one that lost its compare-and-set merged the winner's entries.
  const [winner, loser] = one.size === 3 ? [two, one] : [one, two];
  assert.equal(winner.size, 2);
  assert.deepEqual(loser.mapping, stored);
  assert.equal(loser.deanonymize(`${texts.one} ${texts.two}`), 'ann@example.com bob@example.com and seed@example.com');
});

test('many replicas saving at once all land', async () => {
  const anonymizer = new Anonymizer(['email']);
  const store = memoryStore();
  const sessions = await Promise.all(Array.from({ length: 5 }, () => anonymizer.loadSession(store, 'c', options)));
  sessions.forEach((session, i) => session.anonymize(`user${i}@example.com`));
  await Promise.all(sessions.map((session) => session.save()));
  const stored = await storedMapping(store, 'c');
  assert.deepEqual(Object.values(stored).sort(), sessions.map((_, i) => `user${i}@example.com`).sort());
});

test('a value forgotten stays forgotten through a merge with a copy that still has it', async () => {
  const anonymizer = new Anonymizer(['email']);
  const store = memoryStore();
  const first = await anonymizer.loadSession(store, 'c', options);
  first.anonymize('ann@example.com');
  await first.save();
  const annPlaceholder = placeholderOf(first.mapping, 'ann@example.com');

  const forgetting = await anonymizer.loadSession(store, 'c', options);
  const other = await anonymizer.loadSession(store, 'c', options);
  other.anonymize('bob@example.com');
  await other.save();  // the stored copy has ann and bob
  assert.equal(forgetting.forget('ann@example.com'), true);
  await forgetting.save();  // loses the compare-and-set, merges, saves

  const stored = await storedMapping(store, 'c');
  assert.deepEqual(Object.values(stored), ['bob@example.com']);
  assert.equal(stored[annPlaceholder], undefined);
  assert.equal(forgetting.deanonymize(annPlaceholder), annPlaceholder);
  assert.equal(forgetting.size, 1);
  const again = forgetting.anonymize('ann@example.com').anonymizedText;
  assert.notEqual(again, annPlaceholder, 'detected again, it draws a new placeholder');
});

test('a stored key naming another value rejects the save and changes nothing', async () => {
  const anonymizer = new Anonymizer(['email']);
  const store = memoryStore();
  const session = await anonymizer.loadSession(store, 'c', options);
  session.anonymize('ann@example.com bob@example.com');
  const mine = session.mapping;
  // Another replica stored the same placeholders for other people.
  const theirs = Object.fromEntries(Object.keys(mine).map((k, i) => [k, `other${i}@example.com`]));
  assert.equal(await store.set('c', sealMapping({ ...theirs, EXTRA_1: 'x' }, key), 60, undefined), true);
  const before = await store.get('c');

  await assert.rejects(session.save(), (error) => {
    assert.equal(error.code, 'SessionConflict');
    assert.equal(error.message, 'the stored session gives 2 of this session\'s placeholders other values; nothing was saved');
    assert.ok(!/@/.test(error.message));
    return true;
  });
  assert.deepEqual(await store.get('c'), before);
  assert.deepEqual(session.mapping, mine, 'nothing merged');
  assert.equal(session.size, 2);
});

test('a save that keeps losing gives up after 8 attempts', async () => {
  const inner = memoryStore();
  let sets = 0;
  let version = 1;
  const busy = {
    get: async () => ({ sealed: sealMapping({}, key), version: version++ }),
    set: async () => {
      sets++;
      return false;
    },
    delete: inner.delete,
  };
  const session = await new Anonymizer(['email']).loadSession(busy, 'c', options);
  await assert.rejects(session.save(), {
    code: 'SessionContended',
    message: 'the session could not be saved in 8 attempts: other saves kept coming first',
  });
  assert.equal(sets, 8);
});

test('a record that expired or was deleted meanwhile is written afresh', async () => {
  const anonymizer = new Anonymizer(['email']);
  const store = memoryStore();
  const session = await anonymizer.loadSession(store, 'c', { key, ttl: 0.05 });
  session.anonymize('ann@example.com');
  await session.save();
  await sleep(150);
  assert.equal(await store.get('c'), undefined);
  const fresh = await anonymizer.loadSession(store, 'c', options);
  assert.equal(fresh.size, 0);
  await session.save();
  assert.deepEqual(await store.get('c'), { sealed: (await store.get('c')).sealed, version: 1 });
  await store.delete('c');
  session.anonymize('bob@example.com');
  await session.save();
  assert.deepEqual(Object.values(await storedMapping(store, 'c')).sort(), ['ann@example.com', 'bob@example.com']);
});

test('a session kept past its record\'s expiry does not overwrite a record begun anew under its id', async () => {
  const anonymizer = new Anonymizer(['email']);
  const store = memoryStore();
  const stale = await anonymizer.loadSession(store, 'c', { key, ttl: 0.05 });
  stale.anonymize('ann@example.com');
  await stale.save(); // version 1, gone 50 ms later
  await sleep(150);
  const other = await anonymizer.loadSession(store, 'c', options);
  const { mapping } = other.anonymize('bob@example.com');
  await other.save(); // a new record, its version 1 again
  stale.anonymize('cy@example.com');
  await stale.save();
  const stored = await storedMapping(store, 'c');
  assert.equal(placeholderOf(stored, 'bob@example.com'), Object.keys(mapping)[0], 'the new record\'s entries are kept');
  assert.deepEqual(Object.values(stored).sort(), ['ann@example.com', 'bob@example.com', 'cy@example.com']);
  assert.equal((await store.get('c')).version, 2);
});

test('concurrent saves of one session all land', async () => {
  const store = memoryStore();
  const session = await new Anonymizer(['email']).loadSession(store, 'c', options);
  session.anonymize('ann@example.com');
  await Promise.all([session.save(), session.save(), session.save()]);
  assert.equal((await store.get('c')).version, 3);
});

test('save needs a session from loadSession', async () => {
  for (const anonymizer of [new Anonymizer(['email']), createAnonymizer()]) {
    await assert.rejects(anonymizer.session().save(), {
      code: 'SessionNotStored',
      message: 'save needs a session made by loadSession',
    });
  }
});

test('loadSession checks its arguments and the stored mapping', async () => {
  const anonymizer = new Anonymizer(['email']);
  const store = memoryStore();
  const invalid = (message) => ({ code: 'InvalidArg', message });
  const cases = [
    [[undefined, 'c', options], 'a session store must have get, set and delete methods'],
    [[{ get() {}, set() {} }, 'c', options], 'a session store must have get, set and delete methods'],
    [[store, '', options], 'a session id must be a non-empty string'],
    [[store, 7, options], 'a session id must be a non-empty string'],
    [[store, 'c', undefined], 'loadSession takes an options object with a key and a ttl'],
    [[store, 'c', { ttl: 60 }], 'options.key is required'],
    [[store, 'c', { key }], 'options.ttl is required'],
    [[store, 'c', { key: 'secret', ttl: 60 }], 'key must be a 32-byte Buffer, Uint8Array or secret KeyObject'],
    [[store, 'c', { key, ttl: 0 }], 'options.ttl must be a positive number of seconds'],
    [[store, 'c', { key, ttl: '60' }], 'options.ttl must be a positive number of seconds'],
    [[store, 'c', { key, ttl: 60, prefix: 'x' }], 'options has no option named "prefix"'],
  ];
  for (const [args, message] of cases) await assert.rejects(anonymizer.loadSession(...args), invalid(message), message);

  await store.set('sealed-elsewhere', sealMapping({ K: 'v' }, crypto.randomBytes(32)), 60, undefined);
  await assert.rejects(anonymizer.loadSession(store, 'sealed-elsewhere', options), { code: 'SealedMappingInvalid' });
  const liar = { get: async () => ({ sealed: 7, version: 1 }), set: store.set, delete: store.delete };
  await assert.rejects(anonymizer.loadSession(liar, 'c', options),
    invalid('a session store\'s get must resolve to { sealed, version } or undefined'));
});

test('the session keeps its own copy of the key', async () => {
  const store = memoryStore();
  const bytes = Buffer.from(key);
  const session = await new Anonymizer(['email']).loadSession(store, 'c', { key: bytes, ttl: 60 });
  session.anonymize('ann@example.com');
  bytes.fill(0);
  await session.save();
  assert.deepEqual(Object.values(await storedMapping(store, 'c')), ['ann@example.com']);
});
