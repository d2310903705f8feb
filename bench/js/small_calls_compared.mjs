#!/usr/bin/env node
// Small calls of this copy of the package against another, in one
// process: a 200-byte chat message with an e-mail address and a phone
// number, all six built-in types, in calls per second: anonymize,
// session.anonymize, deanonymize, anonymizeAsync with one call in flight,
// createAnonymizer's anonymize, and JSON.parse(JSON.stringify(result)) of
// anonymize's own result, the yardstick of what building such an object
// costs in JavaScript. With --baseline DIR, another copy of the package
// (a build of main, say) is measured in the same process, in turns, and
// the ratios printed. Pin it:
//
//   taskset -c 6 node bench/js/small_calls_compared.mjs [--baseline DIR] [--rounds N]

import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);
const argv = process.argv.slice(2);
const option = (name, fallback) => (argv.includes(name) ? argv[argv.indexOf(name) + 1] : fallback);
const baselineDir = option('--baseline', null);
const rounds = Number(option('--rounds', '3'));
const SECONDS = 0.4;

let message = 'Hello, my name is Jane and you can reach me at jane.doe@example.com or call 555-123-4567 tomorrow. ';
while (Buffer.byteLength(message) < 200) message += 'Thanks for the help with my order. ';
message = message.slice(0, 200);

function packageAt(dir) {
  const { Anonymizer, createAnonymizer } = require(path.join(dir, 'index.js'));
  const anonymizer = new Anonymizer(['email', 'phone', 'ssn', 'credit_card', 'ip_address', 'url']);
  const created = createAnonymizer();
  const result = anonymizer.anonymize(message);
  const session = anonymizer.session();
  return {
    anonymize: () => anonymizer.anonymize(message),
    'session.anonymize': () => session.anonymize(message),
    deanonymize: () => anonymizer.deanonymize(result.anonymizedText, result.mapping),
    anonymizeAsync: () => anonymizer.anonymizeAsync(message),
    'createAnonymizer().anonymize': () => created.anonymize(message),
    'JSON round trip': () => JSON.parse(JSON.stringify(result)),
  };
}

function callsPerSecond(call) {
  for (let i = 0; i < 2000; i++) call();
  let calls = 0;
  const start = process.hrtime.bigint();
  let elapsed = 0n;
  while (elapsed < BigInt(SECONDS * 1e9)) {
    for (let i = 0; i < 100; i++) call();
    calls += 100;
    elapsed = process.hrtime.bigint() - start;
  }
  return calls / (Number(elapsed) / 1e9);
}

async function awaitedPerSecond(call) {
  for (let i = 0; i < 2000; i++) await call();
  let calls = 0;
  const start = process.hrtime.bigint();
  let elapsed = 0n;
  while (elapsed < BigInt(SECONDS * 1e9)) {
    for (let i = 0; i < 100; i++) await call();
    calls += 100;
    elapsed = process.hrtime.bigint() - start;
  }
  return calls / (Number(elapsed) / 1e9);
}

const copies = [['this', packageAt(path.join(here, '../..'))]];
if (baselineDir) copies.push(['baseline', packageAt(path.resolve(baselineDir))]);

// The best of the rounds, the copies in turns within each.
const best = new Map();
for (let round = 0; round < rounds; round++) {
  for (const [copy, calls] of copies) {
    for (const [name, call] of Object.entries(calls)) {
      const rate = name.endsWith('Async') ? await awaitedPerSecond(call) : callsPerSecond(call);
      const key = `${copy} ${name}`;
      best.set(key, Math.max(best.get(key) ?? 0, rate));
    }
  }
}

const thousands = (rate) => `${(rate / 1000).toFixed(0)}k`;
const names = Object.keys(copies[0][1]);
const header = ['call', ...copies.map(([copy]) => `${copy} calls/s`)];
if (baselineDir) header.push('this / baseline');
console.log(`| ${header.join(' | ')} |`);
console.log(`| --- |${header.slice(1).map(() => ' ---: |').join('')}`);
for (const name of names) {
  const rates = copies.map(([copy]) => best.get(`${copy} ${name}`));
  const cells = [name, ...rates.map(thousands)];
  if (baselineDir) cells.push((rates[0] / rates[1]).toFixed(2));
  console.log(`| ${cells.join(' | ')} |`);
}
for (const [copy] of copies) {
  const rt = best.get(`${copy} JSON round trip`);
  const sync = best.get(`${copy} anonymize`);
  const later = best.get(`${copy} anonymizeAsync`);
  console.log(`${copy}: anonymize / JSON round trip ${(sync / rt).toFixed(2)}, anonymizeAsync / anonymize ${(later / sync).toFixed(2)}`);
}
