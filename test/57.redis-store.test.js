'use strict';
// The Redis store against a real redis-server, through both clients.
// `npm test` skips it where none is installed; `npm run test:ci` installs
// one and sets TEXTVEIL_REQUIRE_REDIS, so it cannot pass by skipping.

const test = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');

const { Anonymizer, openMapping } = require('textveil');
const { redisStore } = require('textveil/redis');
const { startRedis } = require('./support/redis-server.cjs');
const { checkStoreContract } = require('./support/store-contract.cjs');

const key = crypto.randomBytes(32);

const clients = {
  redis: async (port) => {
    const { createClient } = require('redis');
    const client = createClient({ url: `redis://127.0.0.1:${port}` });
    await client.connect();
    return { client, close: () => client.quit() };
  },
  ioredis: async (port) => {
    const { Redis } = require('ioredis');
    const client = new Redis(port, '127.0.0.1');
    await client.ping();
    return { client, close: () => client.quit() };
  },
};

test('the Redis store', async (t) => {
  const server = await startRedis();
  if (server === null) {
    assert.ok(!process.env.TEXTVEIL_REQUIRE_REDIS, 'redis-server must be installed for this run');
    t.skip('redis-server is not installed');
    return;
  }
  t.after(server.stop);

  const esm = await import('textveil/redis');
  assert.equal(esm.redisStore, redisStore);

  for (const [name, connect] of Object.entries(clients)) {
    await t.test(name, async (t) => {
      const { client, close } = await connect(server.port);
      t.after(close);
      await t.test('keeps the store contract', (t) => checkStoreContract(t, () => redisStore(client, { prefix: `${name}:` })));

      await t.test('keeps each record under its prefix, as a hash that expires', async () => {
        const store = redisStore(client, { prefix: `${name}-prefixed:` });
        assert.equal(await store.set('c', 'sealed', 30, undefined), true);
        const call = name === 'redis' ? (args) => client.sendCommand(args) : (args) => client.call(...args);
        assert.deepEqual(await call(['HGETALL', `${name}-prefixed:c`]), ['sealed', 'sealed', 'version', '1']);
        const ttl = Number(await call(['PTTL', `${name}-prefixed:c`]));
        assert.ok(ttl > 25_000 && ttl <= 30_000, String(ttl));
        assert.equal(await redisStore(client).get('c'), undefined, 'another prefix is another store');
      });

      await t.test('two replicas saving at once keep both sessions\' placeholders', async () => {
        const anonymizer = new Anonymizer(['email']);
        const store = redisStore(client, { prefix: `${name}-sessions:` });
        const options = { key, ttl: 60 };
        const one = await anonymizer.loadSession(store, 'c', options);
        const two = await anonymizer.loadSession(redisStore(client, { prefix: `${name}-sessions:` }), 'c', options);
        one.anonymize('ann@example.com');
        two.anonymize('bob@example.com');
        const both = { ...one.mapping, ...two.mapping };
        await Promise.all([one.save(), two.save()]);
        const stored = await store.get('c');
        assert.equal(stored.version, 2);
        assert.deepEqual(openMapping(stored.sealed, key), both);
        const again = await anonymizer.loadSession(store, 'c', options);
        assert.deepEqual(again.mapping, both);
      });
    });
  }
});

test('redisStore takes a client of either package and a prefix', () => {
  const invalid = (message) => ({ code: 'InvalidArg', message });
  for (const client of [undefined, null, 'redis://127.0.0.1', {}, { eval() {} }]) {
    assert.throws(() => redisStore(client), invalid('redisStore takes a client of the redis or ioredis package'));
  }
  const client = { sendCommand: async () => null };
  assert.throws(() => redisStore(client, 'x:'), invalid('redisStore\'s options must be an object'));
  assert.throws(() => redisStore(client, { prefix: 7 }), invalid('options.prefix must be a string'));
  assert.throws(() => redisStore(client, { ttl: 7 }), invalid('options has no option named "ttl"'));
});
