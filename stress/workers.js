'use strict';
// Eight worker threads load the module and mask at once, beside the main
// thread; some are terminated in the middle of their work, one while it is
// still loading the module. The process must survive, and every worker left
// to finish must report the entities the main thread finds in the same
// texts, with every round trip exact. Later rounds load the module again
// into fresh workers. --long: more rounds, larger texts.

const { Worker, isMainThread, parentPort, workerData } = require('node:worker_threads');
const crypto = require('node:crypto');
const { long, Anonymizer, check, checkResult } = require('./support');

const WORKERS = 8;
const ROUNDS = long ? 12 : 2;
const ITERATIONS = long ? 40 : 12;
const TEXT_REPEATS = long ? 4000 : 1000;  // about 130 bytes each
const TERMINATED_AT_ONCE = new Set([0]);
const TERMINATED_MID_WORK = new Set([3, 6]);
const TYPES = require('../lib/builtin-types').builtinTypes.map((row) => row.name);
const CUSTOM = { person: ['Zoë Quist', 'Ana'], org: ['Acme'] };

function textFor(seed) {
  let text = '';
  for (let i = 0; i < TEXT_REPEATS; i += 1) {
    const n = (seed * 7919 + i * 104729) % 100000;
    text += `Zoë Quist <user${n}@example.org> called 555-${String(n % 1000).padStart(3, '0')}-1234 `
      + `from 10.${n % 256}.0.${i % 256}; Acme café ٣٣ https://ex.org/${n}\n`;
  }
  return text;
}

// What a worker reports: a digest of every entity list it computed.
function entitiesDigest(anonymizer, seeds, verify) {
  const hash = crypto.createHash('sha256');
  for (const seed of seeds) {
    const text = textFor(seed);
    const result = anonymizer.anonymizeWithCustom(text, CUSTOM);
    if (verify) checkResult(anonymizer, text, result, `seed ${seed}`);
    hash.update(JSON.stringify(result.entities));
  }
  return hash.digest('hex');
}

function seedsOf(round, index) {
  return Array.from({ length: ITERATIONS }, (_, i) => round * 1000 + index * 100 + i);
}

function runWorker() {
  const anonymizer = new Anonymizer(TYPES);
  const hash = crypto.createHash('sha256');
  for (const seed of workerData.seeds) {
    const text = textFor(seed);
    const result = anonymizer.anonymizeWithCustom(text, CUSTOM);
    checkResult(anonymizer, text, result, `worker seed ${seed}`);
    hash.update(JSON.stringify(result.entities));
    parentPort.postMessage({ progress: seed });
  }
  parentPort.postMessage({ digest: hash.digest('hex') });
}

function startWorker(round, index) {
  const seeds = seedsOf(round, index);
  const worker = new Worker(__filename, { workerData: { seeds }, argv: process.argv.slice(2) });
  const outcome = { index, seeds, digest: null, error: null, exitCode: null };
  worker.on('message', (message) => {
    if (message.digest) outcome.digest = message.digest;
    if (message.progress !== undefined && TERMINATED_MID_WORK.has(index) && !outcome.terminating) {
      outcome.terminating = true;
      // Somewhere inside the next call or between two of them.
      setTimeout(() => worker.terminate(), Math.floor(Math.random() * 5));
    }
  });
  worker.on('error', (error) => { outcome.error = error; });
  const exited = new Promise((resolve) => worker.on('exit', (code) => { outcome.exitCode = code; resolve(outcome); }));
  if (TERMINATED_AT_ONCE.has(index)) worker.terminate();
  return exited;
}

async function round(r, mainThread) {
  const exits = [];
  for (let i = 0; i < WORKERS; i += 1) exits.push(startWorker(r, i));
  // The main thread keeps masking while the workers run.
  let running = true;
  let mainCalls = 0;
  const mainLoop = (async () => {
    while (running) {
      const text = textFor(r * 31 + mainCalls);
      checkResult(mainThread, text, mainThread.anonymizeWithCustom(text, CUSTOM), 'main thread');
      mainCalls += 1;
      await new Promise((resolve) => setImmediate(resolve));
    }
  })();
  const outcomes = await Promise.all(exits);
  running = false;
  await mainLoop;

  let finished = 0;
  for (const o of outcomes) {
    const terminated = TERMINATED_AT_ONCE.has(o.index) || TERMINATED_MID_WORK.has(o.index);
    if (terminated && o.digest === null) {
      check(o.error === null, `worker ${o.index} failed before it was terminated: ${o.error}`);
      continue;
    }
    check(o.error === null, `worker ${o.index}: ${o.error && o.error.stack}`);
    check(o.exitCode === 0 && o.digest !== null, `worker ${o.index} did not finish (exit ${o.exitCode})`);
    check(o.digest === entitiesDigest(mainThread, o.seeds, false), `worker ${o.index} found other entities`);
    finished += 1;
  }
  check(finished >= WORKERS - TERMINATED_AT_ONCE.size - TERMINATED_MID_WORK.size, `only ${finished} workers finished`);
  return { finished, mainCalls };
}

async function main() {
  const mainThread = new Anonymizer(TYPES);
  const summary = [];
  for (let r = 0; r < ROUNDS; r += 1) {
    const { finished, mainCalls } = await round(r, mainThread);
    summary.push(`${finished}/${WORKERS}`);
    check(mainCalls > 0, 'the main thread masked while workers ran');
  }
  console.log(`${ROUNDS} rounds of ${WORKERS} workers, ${[...TERMINATED_AT_ONCE, ...TERMINATED_MID_WORK].length} `
    + `terminated each round; finished correctly: ${summary.join(' ')}`);
}

if (isMainThread) {
  main().catch((error) => {
    console.error(error);
    process.exit(1);
  });
} else {
  runWorker();
}
