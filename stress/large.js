'use strict';
// Large inputs, each case in a process of its own so that its peak resident
// memory is its own: a long text, a text of nothing but entities, 100,000
// distinct values, a deny list of 100,000 terms, very long terms and
// values, and many values under a type whose label starts with a digit.
// Every result is checked by its round trip. Peak memory beyond the
// baseline process must stay within a multiple of the input size, and a
// case that runs past its time limit (minutes where seconds suffice: a
// quadratic path, a hang) is stopped and fails.
//   node stress/large.js [--long] [--case NAME]

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const { long, Anonymizer, check, checkResult } = require('./support');

const MB = 1 << 20;
const { builtinTypes } = require('../lib/builtin-types');

const ALL_TYPES = builtinTypes.map((row) => row.name);
// Input text, masked text and restored text as JavaScript strings, their
// UTF-8 copies in the call and in the checks; each entity of the result an
// object with two strings.
const MAX_MEMORY_PER_INPUT_BYTE = 12;
const MAX_MEMORY_PER_ENTITY = 512;
const MEMORY_SLACK_MB = 128;
const CASE_TIME_LIMIT_S = long ? 600 : 60;

// ASCII prose with an entity about every 300 bytes, none of them in the
// filler: a block of about 1 MB, repeated, so that preparing it takes
// little memory beyond the text itself.
function prose(bytes) {
  const words = ['the', 'ticket', 'was', 'closed', 'after', 'a', 'call', 'and', 'an', 'email', 'from', 'support'];
  const parts = [];
  let size = 0;
  for (let i = 0; size < Math.min(bytes, MB); i += 1) {
    let sentence = '';
    for (let w = 0; w < 45; w += 1) sentence += `${words[(i * 7 + w * 3) % words.length]} `;
    const n = i % 100000;
    const entity = [`user${n}@example.org`, `555-${String(n % 1000).padStart(3, '0')}-4567`, `10.${n % 250}.1.${i % 250}`,
      `https://example.org/t/${n}`, '4111 1111 1111 1111', `123-45-${String(n % 10000).padStart(4, '0')}`][i % 6];
    sentence += `${entity}. `;
    parts.push(sentence);
    size += sentence.length;
  }
  const repeats = Math.max(1, Math.round(bytes / size));
  const text = parts.join('').repeat(repeats);
  text.charCodeAt(text.length >> 1);  // one flat string now, not on first use
  return { text, planted: parts.length * repeats };
}

function timed(fn) {
  const start = process.hrtime.bigint();
  const value = fn();
  return { value, ms: Number(process.hrtime.bigint() - start) / 1e6 };
}

// Each case prepares its input (not measured), then runs the calls and
// their checks; it reports the input's size in bytes and its entity count,
// which bound the memory it may take.
const CASES = {
  'long text': {
    prepare: () => ({ ...prose((long ? 100 : 10) * MB), anonymizer: new Anonymizer(ALL_TYPES) }),
    run({ text, planted, anonymizer }) {
      const { value: result, ms } = timed(() => anonymizer.anonymize(text));
      check(result.entities.length === planted, `${result.entities.length} entities found, ${planted} planted`);
      checkResult(anonymizer, text, result, 'long text');
      return { inputBytes: text.length, entities: planted, detail: `${(text.length / MB).toFixed(0)} MB, ${planted} entities, masked in ${ms.toFixed(0)} ms` };
    },
  },

  'only entities': {
    prepare() {
      const count = long ? 2_000_000 : 500_000;
      const values = ['zoe.q@example.org', '555-123-4567', '192.168.0.1', '123-45-6789', 'https://ex.org/ü', '4111111111111111'];
      const text = Array.from({ length: count }, (_, i) => values[i % values.length]).join(' ');
      return { count, values, text, anonymizer: new Anonymizer(ALL_TYPES) };
    },
    run({ count, values, text, anonymizer }) {
      const { value: result, ms } = timed(() => anonymizer.anonymize(text));
      check(result.entities.length === count, `${result.entities.length} of ${count} entities found`);
      check(Object.keys(result.mapping).length === values.length, 'one placeholder per distinct value');
      checkResult(anonymizer, text, result, 'only entities');
      return { inputBytes: Buffer.byteLength(text), entities: count, detail: `${count} entities, masked in ${ms.toFixed(0)} ms` };
    },
  },

  'distinct values': {
    prepare() {
      const count = long ? 1_000_000 : 100_000;
      const text = Array.from({ length: count }, (_, i) => `mail user${i}.q@example.org please`).join('\n');
      return { count, text, anonymizer: new Anonymizer(['email']) };
    },
    run({ count, text, anonymizer }) {
      const result = anonymizer.anonymize(text);
      check(Object.keys(result.mapping).length === count, `${Object.keys(result.mapping).length} of ${count} distinct values`);
      const { ms } = timed(() => checkResult(anonymizer, text, result, 'distinct values'));
      return { inputBytes: text.length, entities: count, detail: `${count} distinct values, checked and restored in ${ms.toFixed(0)} ms` };
    },
  },

  'deny list': {
    prepare() {
      const count = long ? 1_000_000 : 100_000;
      // 'x' and 'y' keep a term from occurring inside another term or inside
      // a placeholder's hexadecimal digits.
      const terms = Array.from({ length: count }, (_, i) => `x${i}y`);
      const planted = terms.filter((_, i) => i % 10 === 0);
      const text = planted.map((t, i) => `${i % 3 === 0 ? 'Zoë' : 'met'} ${t} xy `).join('');
      return { terms, planted, text, anonymizer: new Anonymizer([]) };
    },
    run({ terms, planted, text, anonymizer }) {
      const { value: result, ms } = timed(() => anonymizer.anonymizeWithCustom(text, { name: terms }));
      check(result.entities.length === planted.length, `${result.entities.length} of ${planted.length} planted terms found`);
      const words = new Set(result.anonymizedText.split(' '));
      for (const t of planted) check(!words.has(t), `term ${t} left in the clear`);
      checkResult(anonymizer, text, result, 'deny list');
      const termBytes = terms.reduce((sum, t) => sum + t.length, 0);
      return { inputBytes: Buffer.byteLength(text) + termBytes, entities: planted.length + terms.length, detail: `${terms.length} terms, masked in ${ms.toFixed(0)} ms` };
    },
  },

  'long terms and values': {
    prepare() {
      const length = (long ? 16 : 2) * MB;
      let term = '';
      for (let i = 0; term.length < length; i += 1) term += `Zoë ${i} Quist, `;
      const nearMiss = term.slice(0, -1);
      return { term, text: `a ${term} b ${nearMiss}| c ${term}`, anonymizer: new Anonymizer(['email']) };
    },
    run({ term, text, anonymizer }) {
      const result = anonymizer.anonymizeWithCustom(text, { person: [`${term}!`, term] });
      check(result.entities.length === 2, `${result.entities.length} occurrences of the long term found, 2 expected`);
      checkResult(anonymizer, text, result, 'long term');
      // A short key standing for a long value, several times over.
      const restored = anonymizer.deanonymize(Array(8).fill('K_1').join(' '), { K_1: term });
      check(restored === Array(8).fill(term).join(' '), 'long value restored');
      return { inputBytes: Buffer.byteLength(text) + Buffer.byteLength(restored), entities: 2, detail: `terms of ${(Buffer.byteLength(term) / MB).toFixed(1)} MB` };
    },
  },

  'digit-led labels': {
    // Labels starting with a digit ("1", "2fa", "3rd_party") make placeholders
    // such as 1_<hex>, whose first byte may end another placeholder. Then no
    // one-pass restore is proved equal to the sequential rule, which takes
    // one scan per key: a known limit, so the sizes here stay moderate.
    prepare() {
      const count = long ? 20_000 : 5_000;
      const terms = Array.from({ length: count }, (_, i) => `x${i}y`);
      return { count, terms, text: terms.join(' '), anonymizer: new Anonymizer([]) };
    },
    run({ count, terms, text, anonymizer }) {
      const result = anonymizer.anonymizeWithCustom(text, { '1': terms.slice(0, count / 2), '2fa': terms.slice(count / 2) });
      check(Object.keys(result.mapping).length === count, 'every term masked');
      const { ms } = timed(() => checkResult(anonymizer, text, result, 'digit-led labels'));
      return { inputBytes: text.length, entities: count, detail: `${count} values, restored in ${ms.toFixed(0)} ms` };
    },
  },
};

// Linux keeps the peak resident size in VmHWM; writing 5 to clear_refs
// starts it afresh, so the peak of preparing the input is not counted.
function residentPeakMegabytes() {
  const status = fs.readFileSync('/proc/self/status', 'utf8');
  return Number(/VmHWM:\s+(\d+) kB/.exec(status)[1]) / 1024;
}

function runCase(name) {
  const inputs = CASES[name].prepare();
  global.gc?.();
  fs.writeFileSync('/proc/self/clear_refs', '5');
  const baseline = process.memoryUsage.rss() / MB;
  const { inputBytes, entities, detail } = CASES[name].run(inputs);
  const beyond = residentPeakMegabytes() - baseline;
  const allowed = (MAX_MEMORY_PER_INPUT_BYTE * inputBytes + MAX_MEMORY_PER_ENTITY * entities) / MB + MEMORY_SLACK_MB;
  console.log(JSON.stringify({ detail, peakBeyondBaselineMB: Math.round(beyond), allowedMB: Math.round(allowed) }));
  check(beyond <= allowed, `${name}: peak memory ${Math.round(beyond)} MB beyond the baseline, allowed ${Math.round(allowed)}`);
}

function main() {
  const only = process.argv.indexOf('--case');
  if (only !== -1) {
    runCase(process.argv[only + 1]);
    return;
  }
  let failed = false;
  for (const name of Object.keys(CASES)) {
    const args = ['--expose-gc', __filename, '--case', name, ...(long ? ['--long'] : [])];
    const start = Date.now();
    const child = spawnSync(process.execPath, args, {
      encoding: 'utf8', maxBuffer: 1 << 24, timeout: CASE_TIME_LIMIT_S * 1000, killSignal: 'SIGKILL',
    });
    const seconds = ((Date.now() - start) / 1000).toFixed(1);
    if (child.status === 0) {
      const { detail, peakBeyondBaselineMB } = JSON.parse(child.stdout.trim().split('\n').pop());
      console.log(`${name}: ok in ${seconds} s, ${detail}, peak +${peakBeyondBaselineMB} MB`);
    } else {
      failed = true;
      const why = child.signal === 'SIGKILL' ? `time limit of ${CASE_TIME_LIMIT_S} s` : child.signal ?? `exit ${child.status}`;
      console.log(`${name}: FAILED after ${seconds} s (${why})\n${child.stdout}${child.stderr}`);
    }
  }
  if (failed) process.exit(1);
}

main();
