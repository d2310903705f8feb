'use strict';
// What every session store does (lib/session-store.js), checked against
// one made by `makeStore()`: the memory store, and Redis through each client.

const assert = require('node:assert/strict');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function checkCompareAndSet(store) {
  const id = `cas-${Math.random()}`;
  assert.equal(await store.get(id), undefined);
  const steps = [
    { sealed: 'a', expected: undefined, written: true, stored: { sealed: 'a', version: 1 } },
    { sealed: 'b', expected: undefined, written: false, stored: { sealed: 'a', version: 1 } },
    { sealed: 'b', expected: 2, written: false, stored: { sealed: 'a', version: 1 } },
    { sealed: 'b', expected: 1, written: true, stored: { sealed: 'b', version: 2 } },
    { sealed: 'c', expected: 1, written: false, stored: { sealed: 'b', version: 2 } },
    { sealed: 'c', expected: 2, written: true, stored: { sealed: 'c', version: 3 } },
  ];
  for (const [i, { sealed, expected, written, stored }] of steps.entries()) {
    assert.equal(await store.set(id, sealed, 60, expected), written, `step ${i}`);
    assert.deepEqual(await store.get(id), stored, `step ${i}`);
  }
  await store.delete(id);
  assert.equal(await store.get(id), undefined);
  assert.equal(await store.set(id, 'd', 60, 3), false, 'nothing is stored to compare with');
  assert.equal(await store.set(id, 'd', 60, undefined), true);
  assert.deepEqual(await store.get(id), { sealed: 'd', version: 1 });
  await store.delete(id);
  await store.delete(id);
}

// Of many writers that all expect the same version, one wins.
async function checkOneWinner(store) {
  const id = `race-${Math.random()}`;
  const results = await Promise.all(Array.from({ length: 20 }, (_, i) => store.set(id, `w${i}`, 60, undefined)));
  assert.equal(results.filter(Boolean).length, 1);
  const stored = await store.get(id);
  assert.equal(stored.sealed, `w${results.indexOf(true)}`);
  await store.delete(id);
}

async function checkExpiry(store) {
  const id = `ttl-${Math.random()}`;
  assert.equal(await store.set(id, 'short', 0.05, undefined), true);
  assert.equal(await store.set(`${id}-long`, 'long', 60, undefined), true);
  assert.deepEqual(await store.get(id), { sealed: 'short', version: 1 });
  await sleep(150);
  assert.equal(await store.get(id), undefined, 'expired');
  assert.equal(await store.set(id, 'again', 60, 1), false, 'an expired record compares as none');
  assert.equal(await store.set(id, 'again', 60, undefined), true);
  assert.deepEqual(await store.get(`${id}-long`), { sealed: 'long', version: 1 });
  // Each write sets the expiry anew.
  assert.equal(await store.set(`${id}-long`, 'shorter', 0.05, 1), true);
  await sleep(150);
  assert.equal(await store.get(`${id}-long`), undefined);
  await store.delete(id);
}

async function checkArguments(store) {
  const invalid = { code: 'InvalidArg' };
  const calls = [
    () => store.get(''),
    () => store.get(7),
    () => store.delete(undefined),
    () => store.set('id', 7, 60, undefined),
    ...[0, -1, NaN, Infinity, '60', undefined].map((ttl) => () => store.set('id', 's', ttl, undefined)),
    ...[0, -1, 1.5, '1', null].map((version) => () => store.set('id', 's', 60, version)),
  ];
  for (const [i, call] of calls.entries()) await assert.rejects(call(), invalid, `call ${i}`);
  assert.equal(await store.get('id'), undefined, 'nothing was written');
}

async function checkStoreContract(t, makeStore) {
  const store = makeStore();
  await t.test('compare-and-set', () => checkCompareAndSet(store));
  await t.test('one of concurrent writers wins', () => checkOneWinner(store));
  await t.test('expiry', () => checkExpiry(store));
  await t.test('arguments', () => checkArguments(store));
}

module.exports = { checkStoreContract, sleep };
