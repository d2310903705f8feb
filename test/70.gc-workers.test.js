'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const { Worker } = require('node:worker_threads');

const EXPORTS = [
  'Anonymizer', 'AnonymizerSession', 'Restorer', 'createAnonymizer', 'toStringOffsets', 'sealMapping', 'openMapping',
  'memoryStore',
];

const entry = require.resolve('textveil');
const { Anonymizer } = require(entry);

// Run in a child so that it can expose gc. Memory held by N live objects
// calibrates the check: were the finalizer to free nothing, four more rounds
// of N collected objects would add about four times that; allocator and
// code-space noise stays well under twice. The V8 heap is
// left out of the measure: its growth says nothing about native memory.
const GC_SCRIPT = `
const { Anonymizer } = require(${JSON.stringify(entry)});
const types = ['email', 'phone', 'ssn', 'credit_card', 'ip_address', 'url'];
const N = 20000;
const settle = async () => {
  for (let i = 0; i < 4; i++) { gc(); await new Promise((resolve) => setImmediate(resolve)); }
};
const outsideHeap = () => { const usage = process.memoryUsage(); return usage.rss - usage.heapTotal; };
const build = () => {
  const anonymizer = new Anonymizer(types);
  anonymizer.anonymize('mail bob@example.com from 10.0.0.1');
  return anonymizer;
};
(async () => {
  await settle();
  const before = outsideHeap();
  let held = [];
  for (let i = 0; i < N; i++) held.push(build());
  await settle();
  const alive = outsideHeap() - before;
  held = null;
  await settle();
  const base = outsideHeap();
  for (let round = 0; round < 4; round++) {
    for (let i = 0; i < N; i++) build();
    await settle();
  }
  console.log(JSON.stringify({ alive, growth: outsideHeap() - base }));
})();
`;

test('collected objects release their engines: memory stays flat over many constructions', () => {
  const output = execFileSync(process.execPath, ['--expose-gc', '-e', GC_SCRIPT], { encoding: 'utf8' });
  const { alive, growth } = JSON.parse(output);
  assert.ok(alive > 2 ** 21, `live objects held too little memory to measure by: ${alive} bytes`);
  assert.ok(growth < 2 * alive, `grew by ${growth} bytes; ${alive} bytes held the live objects`);
});

// Collected sessions and restorers are freed at later makings, ahead of
// their finalizers (which Node runs from the event loop): each making looks
// at a few handles in turn. A live one freed by mistake would lose its
// state (a crash, or a pending piece and its keys gone); one whose session
// went first keeps the session's keys.
const EARLY_RELEASE_SCRIPT = `
const assert = require('node:assert/strict');
const { Anonymizer, Restorer } = require(${JSON.stringify(entry)});
const anonymizer = new Anonymizer(['email']);
const kept = [];
for (let i = 0; i < 60; i++) {
  const session = anonymizer.session();
  const value = 'kept' + i + '@example.org';
  const masked = session.anonymizeText('mail ' + value);
  const restorer = i % 2 === 0 ? session.restorer() : new Restorer(session.mapping);
  assert.equal(restorer.write(masked.slice(0, 12)), 'mail ');
  kept.push({ session: i % 3 === 0 ? null : session, value, masked, restorer });
}
const churn = (count) => {
  for (let i = 0; i < count; i++) {
    const session = anonymizer.session();
    session.anonymizeText('drop' + i + '@example.org');
    if (i % 2 === 0) session.restorer().write('DROP');
    else new Restorer(session.mapping).write('DROP');
  }
};
const check = (round) => {
  for (const k of kept) {
    if (k.session) assert.equal(k.session.deanonymize(k.masked), 'mail ' + k.value);
    assert.equal(k.restorer.restore(k.masked), 'mail ' + k.value);
  }
};
(async () => {
  for (let round = 0; round < 4; round++) {
    churn(300);
    gc();
    churn(300);
    check(round);
    if (round % 2 === 1) await new Promise((resolve) => setImmediate(resolve));
  }
  for (const k of kept) assert.equal(k.restorer.write(k.masked.slice(12)) + k.restorer.end(), k.value);
  console.log('ok');
})().catch((error) => { console.error(error); process.exit(1); });
`;

test('collected sessions and restorers are freed ahead of their finalizers, and live ones keep their state', () => {
  assert.equal(execFileSync(process.execPath, ['--expose-gc', '-e', EARLY_RELEASE_SCRIPT], { encoding: 'utf8' }).trim(), 'ok');
});

const WORKER_SCRIPT = `
const { parentPort, workerData } = require('node:worker_threads');
const textveil = require(workerData.entry);
const anonymizer = new textveil.Anonymizer(['email', 'ip_address']);
let restored = 0;
for (let i = 0; i < workerData.rounds; i++) {
  const text = 'worker ' + workerData.id + ' round ' + i + ': user' + i + '@example.com from 10.0.0.' + (i % 250);
  const { anonymizedText, mapping, entities } = anonymizer.anonymize(text);
  if (entities.length !== 2 || anonymizedText.includes('@')) throw new Error('not masked: ' + anonymizedText);
  if (anonymizer.deanonymize(anonymizedText, mapping) !== text) throw new Error('not restored: ' + text);
  restored++;
}
let code;
try { new textveil.Anonymizer('email'); } catch (error) { code = error.code; }
parentPort.postMessage({ keys: Object.keys(textveil), restored, code });
`;

function runWorker(workerData) {
  return new Promise((resolve, reject) => {
    const worker = new Worker(WORKER_SCRIPT, { eval: true, workerData });
    let message;
    worker.on('message', (m) => { message = m; });
    worker.on('error', reject);
    worker.on('exit', (code) => (code === 0 ? resolve(message) : reject(new Error(`worker exited with ${code}`))));
  });
}

test('several workers load the module and mask at once, beside the main thread', async () => {
  const rounds = 300;
  const workers = Array.from({ length: 4 }, (_, id) => runWorker({ entry, id, rounds }));
  const main = new Anonymizer(['email']);
  for (let i = 0; i < rounds; i++) {
    const text = `main ${i}: m${i}@example.com`;
    const { anonymizedText, mapping } = main.anonymize(text);
    assert.equal(main.deanonymize(anonymizedText, mapping), text);
  }
  for (const result of await Promise.all(workers)) {
    assert.deepEqual(result, { keys: EXPORTS, restored: rounds, code: 'InvalidArg' });
  }
});

test('a worker terminated while it masks leaves the other environments working', async () => {
  const busy = `
    const { parentPort, workerData } = require('node:worker_threads');
    const { Anonymizer } = require(workerData.entry);
    const kept = [];
    parentPort.postMessage('started');
    for (;;) kept.push(new Anonymizer(['email']).anonymize('a@b.io'));
  `;
  const worker = new Worker(busy, { eval: true, workerData: { entry } });
  await new Promise((resolve) => worker.once('message', resolve));
  await worker.terminate();
  const anonymizer = new Anonymizer(['email']);
  const { anonymizedText, mapping } = anonymizer.anonymize('to a@b.io');
  assert.equal(anonymizer.deanonymize(anonymizedText, mapping), 'to a@b.io');
  assert.deepEqual(await runWorker({ entry, id: 9, rounds: 5 }), { keys: EXPORTS, restored: 5, code: 'InvalidArg' });
});
