'use strict';
// Async calls under load: many in flight on the main thread and in workers,
// workers terminated with calls still queued or running, instances dropped
// while their calls are pending. Every settled result must equal the
// synchronous one and round-trip; resident memory must not grow from round
// to round. --long: more rounds.

const { Worker, isMainThread, parentPort } = require('node:worker_threads');
const { long, Anonymizer, check, checkResult, residentMegabytes } = require('./support');

const ROUNDS = long ? 30 : 6;
const CALLS = 64;
const TYPES = require('../lib/builtin-types').builtinTypes.map((row) => row.name);
const CUSTOM = { person: ['Zoë Quist'] };

function textFor(seed) {
  let text = '';
  for (let i = 0; i < 200; i += 1) {
    const n = (seed * 7919 + i * 104729) % 100000;
    text += `Zoë Quist <user${n}@example.org> 555-${String(n % 1000).padStart(3, '0')}-1234 10.${n % 256}.0.1\n`;
  }
  return text;
}

async function oneRound(round) {
  const anonymizer = new Anonymizer(TYPES);
  const calls = [];
  for (let i = 0; i < CALLS; i += 1) {
    const text = textFor(round * CALLS + i);
    // Every fourth call on an instance nobody keeps.
    const target = i % 4 === 0 ? new Anonymizer(TYPES) : anonymizer;
    calls.push(target.anonymizeWithCustomAsync(text, CUSTOM).then((result) => [text, result]));
  }
  for (const [text, result] of await Promise.all(calls)) {
    checkResult(anonymizer, text, result, `round ${round}`);
    const sync = anonymizer.anonymizeWithCustom(text, CUSTOM);
    check(JSON.stringify(sync.entities) === JSON.stringify(result.entities), `round ${round}: entities as sync`);
    check(await anonymizer.deanonymizeAsync(result.anonymizedText, result.mapping) === text, 'async round trip');
  }
}

function workerRound(terminateEarly) {
  return new Promise((resolve, reject) => {
    const worker = new Worker(__filename);
    worker.on('message', (message) => {
      if (message === 'queued' && terminateEarly) worker.terminate();
    });
    worker.on('error', reject);
    worker.on('exit', resolve);
  });
}

async function main() {
  let firstRss = 0;
  for (let round = 0; round < ROUNDS; round += 1) {
    await Promise.all([oneRound(round), workerRound(true), workerRound(false), workerRound(true)]);
    global.gc?.();
    if (round === 1) firstRss = residentMegabytes();
  }
  const growth = residentMegabytes() - firstRss;
  console.log(`${ROUNDS} rounds of ${CALLS} async calls beside 3 workers each; resident memory grew ${growth.toFixed(1)} MB after round 2`);
  check(growth < 150, `resident memory grew ${growth.toFixed(1)} MB`);
}

if (isMainThread) {
  main().catch((error) => {
    console.error(error);
    process.exit(1);
  });
} else {
  const anonymizer = new Anonymizer(TYPES);
  for (let i = 0; i < CALLS; i += 1) anonymizer.anonymizeAsync(textFor(i));
  parentPort.postMessage('queued');
}
