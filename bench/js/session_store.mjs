#!/usr/bin/env node
// Sealed mappings and stored sessions: sealing and opening a 100,000-entry
// mapping against JSON.stringify and JSON.parse of it (the floor: the seal
// is that JSON encrypted), the sealed string's size against the JSON's,
// and a store round trip (save, then loadSession) of a 100-entry session
// on a local redis-server through each client, against the memory store.
// Prints a markdown section.
//
//   taskset -c 8 node --expose-gc bench/js/session_store.mjs [--redis-core 9] [--quick]

import crypto from 'node:crypto';
import path from 'node:path';
import { createRequire } from 'node:module';
import { performance } from 'node:perf_hooks';
import { fileURLToPath } from 'node:url';

import { bestOf, median } from './timing.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);
const { Anonymizer, memoryStore, sealMapping, openMapping } = require(path.join(here, '../../index.js'));
const { redisStore } = require(path.join(here, '../../lib/redis-store.js'));
const { startRedis } = require(path.join(here, '../../test/support/redis-server.cjs'));

const argv = process.argv.slice(2);
const quick = argv.includes('--quick');
const coreIndex = argv.indexOf('--redis-core');
const redisCore = coreIndex >= 0 ? Number(argv[coreIndex + 1]) : undefined;
const key = crypto.randomBytes(32);
const anonymizer = new Anonymizer(['email']);

// A session's own mapping: `count` addresses masked through it.
function sessionWith(count) {
  const session = anonymizer.session();
  const lines = [];
  for (let i = 0; i < count; i++) lines.push(`user${i}.name@example${i % 97}.com`);
  session.anonymizeText(lines.join('\n'));
  return session;
}

const ms = (x) => `${x.toFixed(2)} ms`;
const ratio = (a, b) => `${(a / b).toFixed(2)}×`;

function sealing() {
  const mapping = sessionWith(100_000).mapping;
  const runs = quick ? 3 : 9;
  const json = JSON.stringify(mapping);
  const sealed = sealMapping(mapping, key);
  const t = {
    stringify: bestOf(runs, () => JSON.stringify(mapping)),
    seal: bestOf(runs, () => sealMapping(mapping, key)),
    parse: bestOf(runs, () => JSON.parse(json)),
    open: bestOf(runs, () => openMapping(sealed, key)),
  };
  return [
    '### Sealing a 100,000-entry mapping',
    '',
    '| call | best of ' + runs + ' | against the JSON call |',
    '| --- | ---: | ---: |',
    `| JSON.stringify(mapping) | ${ms(t.stringify)} | 1.00× |`,
    `| sealMapping(mapping, key) | ${ms(t.seal)} | ${ratio(t.seal, t.stringify)} |`,
    `| JSON.parse(json) | ${ms(t.parse)} | 1.00× |`,
    `| openMapping(sealed, key) | ${ms(t.open)} | ${ratio(t.open, t.parse)} |`,
    '',
    `Sizes: JSON ${json.length.toLocaleString('en')} characters, sealed ${sealed.length.toLocaleString('en')} ` +
      `(${ratio(sealed.length, json.length)}: base64url's 4/3 and 4 + 38 characters of version, nonce and tag).`,
    '',
  ];
}

// The median of `runs` round trips: the session saved, then loaded.
async function roundTrip(store, runs) {
  const session = await anonymizer.loadSession(store, 'bench', { key, ttl: 600 });
  session.anonymizeText(Array.from({ length: 100 }, (_, i) => `user${i}@example.com`).join(' '));
  const times = [];
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    await session.save();
    const loaded = await anonymizer.loadSession(store, 'bench', { key, ttl: 600 });
    times.push(performance.now() - start);
    if (loaded.size !== session.size) throw new Error('the loaded session differs');
  }
  await store.delete('bench');
  return median(times);
}

async function storing() {
  const runs = quick ? 50 : 500;
  const rows = [['memory store', await roundTrip(memoryStore(), runs)]];
  const server = await startRedis({ core: redisCore });
  if (server === null) {
    rows.push(['redis-server is not installed', NaN]);
  } else {
    try {
      const { createClient } = require('redis');
      const nodeRedis = createClient({ url: `redis://127.0.0.1:${server.port}` });
      await nodeRedis.connect();
      rows.push(['Redis, node-redis client', await roundTrip(redisStore(nodeRedis), runs)]);
      await nodeRedis.quit();
      const { Redis } = require('ioredis');
      const ioredis = new Redis(server.port, '127.0.0.1');
      rows.push(['Redis, ioredis client', await roundTrip(redisStore(ioredis), runs)]);
      await ioredis.quit();
    } finally {
      await server.stop();
    }
  }
  return [
    '### Store round trip of a 100-entry session (save, then loadSession)',
    '',
    `| store | median of ${runs} | against the memory store |`,
    '| --- | ---: | ---: |',
    ...rows.map(([name, t]) => `| ${name} | ${ms(t)} | ${ratio(t, rows[0][1])} |`),
    '',
  ];
}

console.log([...sealing(), ...(await storing())].join('\n'));
