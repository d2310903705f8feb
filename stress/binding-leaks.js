'use strict';
// Every path through the binding, a few times over, for valgrind's leak
// check (tools/sanitize.sh leaks): construction and its errors, the sync and
// async methods with their results and rejections, a caller's throwing
// getter, sessions, restorers and both streams with their errors,
// createAnonymizer's recognizers and refusals, instances
// and handles collected (also freed by later handles ahead of their
// finalizers), and workers that finish or are terminated with calls in
// flight. Nothing here may leave native memory behind.

const { Worker, isMainThread, parentPort } = require('node:worker_threads');
const path = require('node:path');

const { Readable } = require('node:stream');
const { text: collect } = require('node:stream/consumers');

const { Anonymizer, Restorer, createAnonymizer } = require(path.join(__dirname, '..'));

const TYPES = require('../lib/builtin-types').builtinTypes.map((row) => row.name);
const TEXT = 'Mail jane@example.com, 555-123-4567, 123-45-6789, 4111 1111 1111 1111, 10.0.0.1, https://x.org/a Jane é😀\n';

function attempt(call) {
  try {
    call();
  } catch {
    // the error is the point
  }
}

async function everyPath(rounds) {
  for (let i = 0; i < rounds; i += 1) {
    const anonymizer = new Anonymizer(TYPES);
    const text = TEXT.repeat(1 + (i % 3));
    const plain = anonymizer.anonymize(text);
    const custom = anonymizer.anonymizeWithCustom(text, { person: ['Jane'], email: ['x.org'] });
    anonymizer.deanonymize(plain.anonymizedText, plain.mapping);
    await anonymizer.anonymizeAsync(text);
    await anonymizer.anonymizeWithCustomAsync(text, { person: ['Jane'] });
    await anonymizer.deanonymizeAsync(custom.anonymizedText, custom.mapping);
    attempt(() => new Anonymizer(['email', 'name']));
    attempt(() => new Anonymizer('email'));
    attempt(() => Anonymizer(['email']));
    attempt(() => anonymizer.anonymize(42));
    attempt(() => anonymizer.anonymizeWithCustom(text, { person: 'Jane' }));
    attempt(() => anonymizer.anonymizeWithCustom(text, { get person() { throw new Error('getter'); } }));
    attempt(() => anonymizer.deanonymize(text, { EMAIL_1: 7 }));
    attempt(() => Anonymizer.prototype.anonymize.call({}, text));
    await anonymizer.anonymizeAsync(42).catch(() => {});
    await anonymizer.deanonymizeAsync(text, null).catch(() => {});
    // Pending on an instance nobody keeps.
    await new Anonymizer(['email']).anonymizeAsync(text);
    await sessionPaths(anonymizer, text, custom);
    await recognizerPaths(text);
  }
}

// createAnonymizer: every recognizer, callers' patterns, terms' matching,
// its refusals, and a key block held by a mask stream that never ends it.
async function recognizerPaths(text) {
  const recognizing = createAnonymizer({
    phoneRegions: ['US', 'DE'],
    patterns: { TICKET: { regex: String.raw`\bT-\d{4}\b`, context: ['ticket'] }, CARD: { regex: String.raw`\d{16}`, validate: 'luhn' } },
    terms: { wholeWords: true, ignoreCase: true },
  });
  const keyed = `${text}ticket T-1234 +49 30 901820 DE89 3704 0044 0532 0130 00\n-----BEGIN PRIVATE KEY-----\nMIIE\n`;
  const found = recognizing.anonymizeWithCustom(keyed, { person: ['jane'] });
  await recognizing.anonymizeAsync(keyed);
  recognizing.session().anonymize(found.anonymizedText);
  await collect(Readable.from([keyed.slice(0, 40), keyed.slice(40)]).pipe(recognizing.createMaskStream()));
  attempt(() => createAnonymizer({ entities: ['passport'] }));
  attempt(() => createAnonymizer({ phoneRegions: ['XX'] }));
  attempt(() => createAnonymizer({ patterns: { BAD: { regex: 'x(' } } }));
  attempt(() => createAnonymizer({ patterns: { EMPTY: { regex: 'x*' } } }));
}

async function sessionPaths(anonymizer, text, custom) {
  const session = anonymizer.session(custom.mapping);
  const turn = session.anonymizeWithCustom(text, { person: ['Jane'] });
  session.anonymize(text);
  session.anonymizeText(text, { person: ['Jane'] });
  session.deanonymize(turn.anonymizedText);
  void session.mapping;
  const restorer = session.restorer();
  restorer.write(turn.anonymizedText.slice(0, 20));
  restorer.write(turn.anonymizedText.slice(20));
  restorer.end();
  new Restorer(turn.mapping).restore(turn.anonymizedText);
  new Restorer({ '': 'x', ab: 'b' }).write('abab'); // held until an end that never comes
  // Escaping restorers; a value long enough to be read twice, once for its lone surrogate.
  new Restorer({ K: `${'"'.repeat(300)}\ud800` }, { escape: 'json' }).restore('{"k":"K"}');
  session.restorer({ escape: 'json' }).restore(turn.anonymizedText);
  attempt(() => new Restorer({ K: 'v' }, { escape: 'xml' }));
  attempt(() => anonymizer.session(null));
  attempt(() => anonymizer.session({ K: 1 }));
  attempt(() => session.anonymize(42));
  attempt(() => session.anonymizeText(42));
  attempt(() => new Restorer({ K: 1 }));
  attempt(() => restorer.write(42));
  await collect(Readable.from([Buffer.from(text.slice(0, 30)), text.slice(30)]).pipe(anonymizer.createMaskStream()));
  await collect(Readable.from([turn.anonymizedText]).pipe(session.restorer().createStream()));
  await collect(Readable.from([Buffer.from([0x61, 0xff, 0x0a])]).pipe(anonymizer.createMaskStream())).catch(() => {});
}

// Collected before their finalizers run, then freed by the handles made
// after; some restorers outlive their sessions.
function collectedBeforeFinalizers(anonymizer, text) {
  const kept = [];
  for (let i = 0; i < 40; i += 1) {
    const session = anonymizer.session();
    session.anonymizeText(`${text} user${i}@example.org`);
    const restorer = session.restorer();
    restorer.write('EMAIL_');
    if (i % 4 === 0) kept.push(restorer);
    new Restorer(session.mapping).write('EMAIL_');
  }
  global.gc?.();
  for (let i = 0; i < 40; i += 1) anonymizer.session().restorer();
  for (const restorer of kept) restorer.end();
}

function worker(terminate) {
  return new Promise((resolve, reject) => {
    const w = new Worker(__filename);
    w.on('message', () => {
      if (terminate) w.terminate();
    });
    w.on('error', reject);
    w.on('exit', resolve);
  });
}

async function main() {
  await everyPath(20);
  collectedBeforeFinalizers(new Anonymizer(TYPES), TEXT);
  await Promise.all([worker(false), worker(true)]);
  for (let i = 0; i < 3; i += 1) {
    global.gc?.();
    await new Promise((resolve) => setImmediate(resolve));
  }
  console.log('binding leak check: every path ran');
}

if (isMainThread) {
  main().catch((error) => {
    console.error(error);
    process.exit(1);
  });
} else {
  everyPath(2).then(() => {
    const anonymizer = new Anonymizer(TYPES);
    for (let i = 0; i < 8; i += 1) anonymizer.anonymizeAsync(TEXT.repeat(200));
    parentPort.postMessage('queued');
  });
}
