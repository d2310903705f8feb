#!/usr/bin/env node
// Calls on one short chat message, the size a gateway masks per turn:
// calls per second of anonymize, a long session's anonymize, deanonymize
// of the result and anonymizeAsync with one call in flight, against two
// yardsticks: a JSON round trip of the result (the cheapest way to copy
// such an object), and a trivial job on the libuv thread pool awaited one
// at a time (crypto.randomFill of 16 bytes), which any async call pays.
// Prints a markdown section.
//
//   node bench/js/small_calls.mjs [--out FILE] [--quick]

import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { randomFill } from 'node:crypto';
import { performance } from 'node:perf_hooks';
import { promisify } from 'node:util';
import { fileURLToPath } from 'node:url';

import { median } from './timing.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);
const { Anonymizer } = require(path.join(here, '../../index.js'));
const ALL = require(path.join(here, '../../lib/builtin-types.js')).builtinTypes.map((row) => row.name);

const argv = process.argv.slice(2);
const outIndex = argv.indexOf('--out');
const out = outIndex >= 0 ? argv[outIndex + 1] : null;
const quick = argv.includes('--quick');
const ROUNDS = quick ? 3 : 7;
const ROUND_SECONDS = quick ? 0.05 : 0.25;
const MESSAGE_BYTES = 200;

// An e-mail and a phone number early, then filler up to the size.
function chatMessage() {
  let text = 'Hello, my name is Jane and you can reach me at jane.doe@example.com or call 555-123-4567 tomorrow. ';
  while (Buffer.byteLength(text) < MESSAGE_BYTES) text += 'Thanks for the help with my order. ';
  return text.slice(0, MESSAGE_BYTES);
}

// Calls per second: the median of a few rounds of about ROUND_SECONDS,
// each call counted whole; `batch` calls between clock reads.
function rate(call, batch = 64) {
  for (let i = 0; i < batch * 16; i++) call();
  const rates = [];
  for (let round = 0; round < ROUNDS; round++) {
    let calls = 0;
    const start = performance.now();
    let elapsed = 0;
    while (elapsed < ROUND_SECONDS * 1e3) {
      for (let i = 0; i < batch; i++) call();
      calls += batch;
      elapsed = performance.now() - start;
    }
    rates.push(calls / (elapsed / 1e3));
  }
  return median(rates);
}

// The same for a call that returns a promise, one in flight at a time.
async function asyncRate(call) {
  for (let i = 0; i < 1000; i++) await call();
  const rates = [];
  for (let round = 0; round < ROUNDS; round++) {
    let calls = 0;
    const start = performance.now();
    let elapsed = 0;
    while (elapsed < ROUND_SECONDS * 1e3) {
      await call();
      calls++;
      elapsed = performance.now() - start;
    }
    rates.push(calls / (elapsed / 1e3));
  }
  return median(rates);
}

async function main() {
  const anonymizer = new Anonymizer(ALL);
  const message = chatMessage();
  const result = anonymizer.anonymize(message);
  const types = result.entities.map((e) => e.entityType).join(',');
  if (types !== 'email,phone') throw new Error(`the message should hold an e-mail and a phone number, found: ${types}`);
  if (anonymizer.deanonymize(result.anonymizedText, result.mapping) !== message) throw new Error('deanonymize did not restore the message');
  const asyncResult = await anonymizer.anonymizeAsync(message);
  if (asyncResult.entities.length !== result.entities.length) throw new Error('anonymizeAsync found other entities');

  const session = anonymizer.session();
  const bytes16 = Buffer.alloc(16);
  const fill = promisify(randomFill);
  const rows = [
    ['anonymize', 'anonymize', rate(() => anonymizer.anonymize(message))],
    ['session', 'session.anonymize (one session for every call)', rate(() => session.anonymize(message))],
    ['deanonymize', 'deanonymize (of the anonymize result)', rate(() => anonymizer.deanonymize(result.anonymizedText, result.mapping))],
    ['async', 'anonymizeAsync, one call in flight', await asyncRate(() => anonymizer.anonymizeAsync(message))],
    ['json', 'JSON.parse(JSON.stringify(result)) (yardstick)', rate(() => JSON.parse(JSON.stringify(result)))],
    ['pool', 'thread-pool round trip: promisified crypto.randomFill of 16 bytes, one in flight (async floor)', await asyncRate(() => fill(bytes16))],
  ];
  const perSecond = Object.fromEntries(rows.map(([key, , r]) => [key, r]));
  for (const [, label, r] of rows) console.log(`${label}: ${Math.round(r)} calls/s`);

  const count = (x) => Math.round(x).toLocaleString('en-US');
  const micros = (r) => (1e6 / r).toFixed(2);
  const times = (x) => `${x.toFixed(2)}×`;
  const sync = perSecond.anonymize;
  const lines = [
    `### Small calls: one chat message of ${Buffer.byteLength(message)} bytes with ${result.entities.length} entities (an e-mail and a phone number), all six types`,
    '',
    `Median of ${ROUNDS} rounds of ${ROUND_SECONDS} s each, in one process (\`bench/js/small_calls.mjs\`); async calls are awaited one at a time.`,
    '',
    '| call | calls/s | µs per call |',
    '| --- | ---: | ---: |',
    ...rows.map(([, label, r]) => `| ${label} | ${count(r)} | ${micros(r)} |`),
    '',
    `anonymize ÷ JSON round trip of its result: ${times(perSecond.json / sync)} the time; anonymizeAsync ÷ anonymize: ${times(sync / perSecond.async)} the time, where the bare thread-pool round trip alone is ${times(sync / perSecond.pool)} anonymize's time.`,
    '',
  ];
  const section = lines.join('\n');
  if (out) fs.writeFileSync(out, section);
  console.log(section);
}

await main();
