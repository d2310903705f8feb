#!/usr/bin/env node
// Masking and restoring as the input and its number of distinct values
// grow: time per MiB of anonymize and deanonymize (all six types) on
// ordinary prose, logs and value-dense text from 1 to 64 MiB, natively
// (mask_bench's results) and from JavaScript (measured here, each input in
// a process of its own); and where the time of a 1 MiB call goes. Flat
// rows mean a call costs what its text holds, whatever the number of
// values. Prints markdown sections.
//
//   node --expose-gc bench/js/scaling.mjs --native build/bench/results/mask_bench.json [--out FILE] [--quick]

import fs from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

import { bestOf } from './timing.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repoRoot = path.resolve(here, '../..');
const require = createRequire(import.meta.url);
const corpusDir = process.env.TEXTVEIL_BENCH_CORPUS || path.join(repoRoot, 'build/bench/corpus');

const argv = process.argv.slice(2);
const option = (name) => (argv.includes(name) ? argv[argv.indexOf(name) + 1] : null);
const KINDS = ['prose', 'logs', 'dense'];
const SIZES = argv.includes('--quick') ? ['1m', '4m'] : ['1m', '4m', '16m', '64m'];
const MiB = 2 ** 20;

// One input, in this process: best of a few calls each.
function measureOne(file) {
  const { Anonymizer } = require(path.join(repoRoot, 'index.js'));
  const all = require(path.join(repoRoot, 'lib/builtin-types.js')).builtinTypes.map((row) => row.name);
  const anonymizer = new Anonymizer(all);
  const text = fs.readFileSync(file, 'utf8');
  const bytes = Buffer.byteLength(text);
  anonymizer.deanonymize(anonymizer.anonymize(text.slice(0, 65536)).anonymizedText, {});
  // At least two: every call but a process's first finds the buffers
  // that earlier calls left to the instance.
  const runs = bytes <= 4 * MiB ? 5 : 2;
  let result;
  const anonymizeMs = bestOf(runs, () => {
    result = anonymizer.anonymize(text);
  });
  // The opt-in path: a fresh session per call, the masked text alone.
  let textOnly;
  const anonymizeTextMs = bestOf(runs, () => {
    textOnly = anonymizer.session().anonymizeText(text);
  });
  const { anonymizedText, mapping } = result;
  if (textOnly.length !== anonymizedText.length) throw new Error(`${file}: anonymizeText differs from anonymize`);
  const values = Object.keys(mapping).length;
  // eslint-disable-next-line no-useless-assignment -- lets the entities be collected before deanonymize is timed
  result = null;
  let restored;
  const deanonymizeMs = bestOf(runs, () => {
    restored = anonymizer.deanonymize(anonymizedText, mapping);
  });
  if (restored !== text) throw new Error(`${file}: deanonymize did not give the input back`);
  return { bytes, values, anonymizeMs, anonymizeTextMs, deanonymizeMs };
}

if (option('--one')) {
  process.stdout.write(`${JSON.stringify(measureOne(option('--one')))}\n`);
  process.exit(0);
}

// Native figures, by name ("anonymize/logs/4m"), in ms of CPU time.
function readNative(file) {
  const byName = new Map();
  if (!file || !fs.existsSync(file)) return byName;
  for (const b of JSON.parse(fs.readFileSync(file, 'utf8')).benchmarks ?? []) {
    if (b.run_type === 'aggregate') continue;
    const scale = { ns: 1e-6, us: 1e-3, ms: 1, s: 1e3 }[b.time_unit] ?? 1;
    byName.set(b.name, { ms: b.cpu_time * scale, values: b.values, bytes: b.bytes_per_second * b.cpu_time * scale / 1e3 });
  }
  return byName;
}

const native = readNative(option('--native'));
const js = new Map();
for (const kind of KINDS) {
  for (const size of SIZES) {
    const file = path.join(corpusDir, `${kind}-${size}.txt`);
    if (!fs.existsSync(file)) continue;
    const r = spawnSync(process.execPath, ['--expose-gc', '--max-old-space-size=8192', fileURLToPath(import.meta.url), '--one', file], {
      encoding: 'utf8',
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    if (r.status !== 0) throw new Error(`scaling --one ${file} failed`);
    const m = JSON.parse(r.stdout);
    js.set(`${kind}/${size}`, m);
    console.log(`${kind}/${size}: ${m.values} values, anonymize ${m.anonymizeMs.toFixed(1)} ms, anonymizeText ${m.anonymizeTextMs.toFixed(1)} ms, deanonymize ${m.deanonymizeMs.toFixed(1)} ms`);
  }
}

const perMiB = (ms, bytes) => ms / (bytes / MiB);
const fmt = (x) => (x === undefined ? '—' : x >= 100 ? x.toFixed(0) : x.toFixed(1));

function scalingRows(kind) {
  const rows = [];
  const line = (label, cell) => {
    const cells = SIZES.map(cell);
    const first = cells.find((c) => c !== undefined);
    const last = cells[cells.length - 1];
    const ratio = first !== undefined && last !== undefined ? `${(last / first).toFixed(2)}×` : '—';
    rows.push(`| ${kind} | ${label} | ${cells.map(fmt).join(' | ')} | ${ratio} |`);
  };
  const bytesOf = (size) => js.get(`${kind}/${size}`)?.bytes;
  // A count, not a time: its ratio says how much the values grew.
  line('distinct values', (size) => js.get(`${kind}/${size}`)?.values ?? native.get(`anonymize/${kind}/${size}`)?.values);
  for (const op of ['detect', 'anonymize', 'deanonymize']) {
    line(`${op} (C++)`, (size) => {
      const n = native.get(`${op}/${kind}/${size}`);
      return n && bytesOf(size) ? perMiB(n.ms, bytesOf(size)) : undefined;
    });
  }
  for (const op of ['anonymize', 'anonymizeText', 'deanonymize']) {
    line(op === 'anonymizeText' ? 'session.anonymizeText (JS)' : `${op} (JS)`, (size) => {
      const m = js.get(`${kind}/${size}`);
      return m ? perMiB(m[`${op}Ms`], m.bytes) : undefined;
    });
  }
  return rows;
}

function phaseRows(kind) {
  const m = js.get(`${kind}/1m`);
  const detect = native.get(`detect/${kind}/1m`);
  const anonymize = native.get(`anonymize/${kind}/1m`);
  const deanonymize = native.get(`deanonymize/${kind}/1m`);
  if (!m || !detect || !anonymize || !deanonymize) return [];
  const scale = (ms) => perMiB(ms, m.bytes);
  return [
    `| ${kind} | ${fmt(scale(m.anonymizeMs))} | ${fmt(scale(detect.ms))} | ${fmt(scale(anonymize.ms - detect.ms))} | ${fmt(scale(m.anonymizeMs - anonymize.ms))} | ${fmt(scale(m.deanonymizeMs))} | ${fmt(scale(deanonymize.ms))} | ${fmt(scale(m.deanonymizeMs - deanonymize.ms))} |`,
  ];
}

const sizeHeads = SIZES.map((s) => `${s.replace('m', '')} MiB`);
const lines = [
  '### Scaling with the input and its number of values (ms per MiB, all six types)',
  '',
  'Each input is a prefix of the one below it; prose holds few values, logs an address and often an e-mail a line, dense text a fresh value a line. The last column is the largest size over the smallest: 1.00× is linear. C++ figures are CPU time of mask_bench (deanonymize gets the mapping moved in, as the binding hands it over); JavaScript ones the best wall time of a few calls in a fresh process per input; session.anonymizeText is the call of a fresh session, which returns the masked text alone (no entities, no mapping object).',
  '',
  `| input | call | ${sizeHeads.join(' | ')} | ${SIZES[SIZES.length - 1]} ÷ ${SIZES[0]} |`,
  `| --- | --- | ${SIZES.map(() => '---:').join(' | ')} | ---: |`,
  ...KINDS.flatMap(scalingRows),
  '',
  '### Where a 1 MiB call spends its time (ms per MiB)',
  '',
  'Masking is the native anonymize less detection; the boundary is the JavaScript call less the native one: reading the string, writing the result strings, and building the entities and the mapping object.',
  '',
  '| input | anonymize (JS) | detection | masking | boundary | deanonymize (JS) | restoring | boundary |',
  '| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: |',
  ...KINDS.flatMap(phaseRows),
  '',
];
const section = lines.join('\n');
if (option('--out')) fs.writeFileSync(option('--out'), section);
console.log(section);
