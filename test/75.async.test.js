'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const path = require('node:path');

const { Anonymizer } = require('textveil');
const { mulberry32 } = require('./support/mulberry32.cjs');
const { runWithMemoryLimit } = require('./support/memory-limited.cjs');

const ALL_TYPES = ['email', 'phone', 'ssn', 'credit_card', 'ip_address', 'url'];
const INDEX = path.join(__dirname, '..', 'index.js');

const PIECES = ['jane@example.com', '555-123-4567', '123-45-6789', '4111 1111 1111 1111', '10.0.0.1',
  'https://example.org/a', 'Jane Doe', 'é', '😀', ' ', '\n', 'x', '.', '-', '1'];

function generatedText(rng) {
  let text = '';
  const count = Math.floor(rng() * 30);
  for (let i = 0; i < count; i++) text += PIECES[Math.floor(rng() * PIECES.length)];
  return text;
}

// Placeholders are random: compare what they stand for.
function shape(result) {
  let text = result.anonymizedText;
  for (const [placeholder, value] of Object.entries(result.mapping)) text = text.split(placeholder).join(`<${value}>`);
  return { text, values: Object.values(result.mapping).sort(), entities: result.entities };
}

test('the async methods give what the synchronous ones give, on generated texts', async () => {
  const anonymizer = new Anonymizer(ALL_TYPES);
  const custom = { person: ['Jane Doe'], email: ['x.'] };
  const rng = mulberry32(7);
  for (let i = 0; i < 200; i++) {
    const text = generatedText(rng);
    const sync = anonymizer.anonymize(text);
    assert.deepEqual(shape(await anonymizer.anonymizeAsync(text)), shape(sync), text);
    assert.deepEqual(shape(await anonymizer.anonymizeWithCustomAsync(text, custom)),
      shape(anonymizer.anonymizeWithCustom(text, custom)), text);
    assert.equal(await anonymizer.deanonymizeAsync(sync.anonymizedText, sync.mapping), text);
  }
});

test('every error of the synchronous method rejects the promise with the same code and message', async () => {
  const anonymizer = new Anonymizer(['email']);
  const thrown = new RangeError('from a getter');
  const cases = [
    ['anonymize', [42]],
    ['anonymize', []],
    ['anonymizeWithCustom', ['text', { person: 'Jane' }]],
    ['anonymizeWithCustom', ['text', { person: [1] }]],
    ['anonymizeWithCustom', ['text', { 'a\u0000b': ['x'] }]],
    ['deanonymize', ['text', { EMAIL_1: 7 }]],
    ['anonymizeWithCustom', ['text', { get person() { throw thrown; } }]],
  ];
  for (const [method, args] of cases) {
    let expected;
    try {
      anonymizer[method](...args);
    } catch (error) {
      expected = error;
    }
    assert.ok(expected, `${method} did not throw`);
    await assert.rejects(anonymizer[`${method}Async`](...args), (error) => {
      if (expected === thrown) return error === thrown;
      assert.equal(error.code, expected.code);
      assert.equal(error.message, expected.message);
      return true;
    }, method);
  }
  // A receiver that is not an Anonymizer rejects too.
  await assert.rejects(Anonymizer.prototype.anonymizeAsync.call({}, 'x'), { code: 'InvalidArg' });
});

test('arguments are read when the method is called', async () => {
  const anonymizer = new Anonymizer([]);
  const terms = { person: ['Jane'] };
  const pending = anonymizer.anonymizeWithCustomAsync('Jane and Bob', terms);
  terms.person.push('Bob');
  terms.other = ['and'];
  assert.deepEqual((await pending).entities.map((e) => e.value), ['Jane']);
});

test('many calls in flight on one instance and on several settle, each with its own result', async () => {
  const instances = [new Anonymizer(ALL_TYPES), new Anonymizer(['email']), new Anonymizer(['phone'])];
  const calls = [];
  for (let i = 0; i < 300; i++) {
    const text = `call ${i}: user${i}@example.com 555-123-${String(1000 + i)}`;
    const anonymizer = instances[i % instances.length];
    calls.push(anonymizer.anonymizeAsync(text).then((r) => [text, r, anonymizer]));
  }
  for (const [text, result, anonymizer] of await Promise.all(calls)) {
    assert.equal(anonymizer.deanonymize(result.anonymizedText, result.mapping), text);
    assert.deepEqual(shape(result), shape(anonymizer.anonymize(text)));
  }
});

// In a child process, so that collecting and exiting are the child's own.
function runChild(source, flags = []) {
  return spawnSync(process.execPath, [...flags, '-e', source], { encoding: 'utf8', timeout: 120_000 });
}

test('a pending call keeps its instance alive when the caller dropped every reference', () => {
  const r = runChild(`
    const { Anonymizer } = require(${JSON.stringify(INDEX)});
    const text = 'mail jane@example.com\\n'.repeat(200000);
    const pending = new Anonymizer(['email']).anonymizeAsync(text);
    for (let i = 0; i < 5; i++) { global.gc(); new Array(1e5).fill({}); }
    pending.then((r) => console.log(Object.keys(r.mapping).length, r.entities.length));
  `, ['--expose-gc']);
  assert.equal(r.status, 0, r.stderr);
  assert.equal(r.stdout, '1 200000\n');
});

test('memory running out while an async call reads its arguments rejects with the coded error', () => {
  // Six copies of one 400 MB term do not fit in 2 GB, though the term does.
  const script = `
    const { Anonymizer } = require(${JSON.stringify(INDEX)});
    const a = new Anonymizer(['email']);
    const big = 'a'.repeat(4e8);
    const terms = { N: [big, big, big, big, big, big] };
    a.anonymizeWithCustomAsync('x', terms)
      .then(() => 'resolved', (e) => e.code + ': ' + e.message)
      .then(async (outcome) => {
        console.log(JSON.stringify([outcome, (await a.anonymizeAsync('mail bob@example.com')).entities.length]));
      });
  `;
  assert.deepEqual(runWithMemoryLimit(script), ['GenericFailure: Out of memory', 1]);
});

test('a worker terminated with calls in flight, and an exit with work queued, end cleanly', () => {
  const worker = runChild(`
    const { Worker } = require('node:worker_threads');
    const source = \`
      const { Anonymizer } = require(${JSON.stringify(INDEX)});
      const a = new Anonymizer(['email', 'phone']);
      const text = 'mail jane@example.com 555-123-4567\\\\n'.repeat(50000);
      for (let i = 0; i < 16; i++) a.anonymizeAsync(text);
      require('node:worker_threads').parentPort.postMessage('queued');
    \`;
    let done = 0;
    for (let i = 0; i < 4; i++) {
      const w = new Worker(source, { eval: true });
      w.on('message', () => w.terminate());
      w.on('exit', () => { if (++done === 4) console.log('all exited'); });
    }
  `);
  assert.equal(worker.status, 0, worker.stderr);
  assert.equal(worker.stdout, 'all exited\n');

  const exiting = runChild(`
    const { Anonymizer } = require(${JSON.stringify(INDEX)});
    const a = new Anonymizer(['email']);
    const text = 'mail jane@example.com\\n'.repeat(100000);
    for (let i = 0; i < 16; i++) a.anonymizeAsync(text);
    setImmediate(() => process.exit(0));
  `);
  assert.equal(exiting.status, 0, exiting.stderr);
  assert.equal(exiting.signal, null);
});
