#!/usr/bin/env node
// Where an async call's thread-pool round trip costs more than its work:
// the time of one sync call against one async call with nothing else in
// flight, text sizes 64 B to 256 KiB, for anonymizeAsync and, by mapping
// size, deanonymizeAsync. Below the size where the sync call takes as long
// as the round trip, the async methods run on the calling thread
// (INLINE_ASYNC_MAX_UNITS in node/src/async.cpp). Pin it to two cores, one
// for the calling thread and one for the pool:
//
//   taskset -c 6,7 node bench/js/async_crossover.mjs [--package DIR]
//
// --package DIR measures the copy of the package in DIR (another build,
// to compare).

import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);
const argv = process.argv.slice(2);
const packageAt = argv.includes('--package') ? path.resolve(argv[argv.indexOf('--package') + 1]) : path.join(here, '../..');
const { Anonymizer } = require(path.join(packageAt, 'index.js'));
const anonymizer = new Anonymizer(['email', 'phone', 'ssn', 'credit_card', 'ip_address', 'url']);

const SENTENCE = 'Hello, I am jane.doe@example.com, call 555-123-4567 about order 8812. ';
const textOf = (bytes) => SENTENCE.repeat(Math.ceil(bytes / SENTENCE.length)).slice(0, bytes);

// Microseconds per call: calls until 0.3 s have passed, after a warm-up.
function syncMicros(call) {
  for (let i = 0; i < 20; i++) call();
  let n = 0;
  const start = process.hrtime.bigint();
  let elapsed = 0n;
  while (elapsed < 300_000_000n) {
    for (let i = 0; i < 10; i++) call();
    n += 10;
    elapsed = process.hrtime.bigint() - start;
  }
  return Number(elapsed) / 1000 / n;
}

async function asyncMicros(call) {
  for (let i = 0; i < 20; i++) await call();
  let n = 0;
  const start = process.hrtime.bigint();
  let elapsed = 0n;
  while (elapsed < 300_000_000n) {
    for (let i = 0; i < 10; i++) await call();
    n += 10;
    elapsed = process.hrtime.bigint() - start;
  }
  return Number(elapsed) / 1000 / n;
}

const row = (cells) => `| ${cells.join(' | ')} |`;
console.log(`package: ${packageAt}`);
console.log(row(['call', 'size', 'sync µs', 'async µs', 'async - sync µs']));
console.log(row(['---', '---:', '---:', '---:', '---:']));
for (const bytes of [64, 256, 1024, 4096, 16384, 65536, 262144]) {
  const text = textOf(bytes);
  const sync = syncMicros(() => anonymizer.anonymize(text));
  const later = await asyncMicros(() => anonymizer.anonymizeAsync(text));
  console.log(row(['anonymize', `${bytes} B`, sync.toFixed(1), later.toFixed(1), (later - sync).toFixed(1)]));
}
for (const entries of [1, 16, 256, 4096]) {
  const mapping = {};
  let text = '';
  for (let i = 0; i < entries; i++) {
    const key = `EMAIL_${i.toString(16).padStart(32, '0')}`;
    mapping[key] = `user${i}@example.com`;
    if (i < 4) text += `${key} wrote. `;
  }
  const sync = syncMicros(() => anonymizer.deanonymize(text, mapping));
  const later = await asyncMicros(() => anonymizer.deanonymizeAsync(text, mapping));
  console.log(row(['deanonymize', `${entries} entries`, sync.toFixed(1), later.toFixed(1), (later - sync).toFixed(1)]));
}
