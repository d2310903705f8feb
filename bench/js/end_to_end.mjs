#!/usr/bin/env node
// End to end from JavaScript: anonymize, anonymizeWithCustom (deny lists)
// and deanonymize over the corpora, against V8's RegExp doing the same
// masking (Unicode-exact and naive ASCII patterns);
// the adversarial inputs at doubling sizes; peak memory of a large call.
//
//   node --expose-gc bench/js/end_to_end.mjs [--large] [--json FILE] [--quick]
//
// MB/s with 1 MB = 10^6 bytes of UTF-8 input.

import fs from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

import { ADVERSARIAL } from '../corpus/adversarial.mjs';
import { megabytesPerSecond, timeCall } from './timing.mjs';
import { makeV8Anonymizer } from './v8_masking.mjs';
import { readBuiltinPatterns, toNaive, toUnicodeExact } from './v8_patterns.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repoRoot = path.resolve(here, '../..');
const require = createRequire(import.meta.url);

const args = process.argv.slice(2);
const large = args.includes('--large');
const quick = args.includes('--quick');
const jsonFile = args.includes('--json') ? args[args.indexOf('--json') + 1] : null;
const corpusDir = process.env.TEXTVEIL_BENCH_CORPUS || path.join(repoRoot, 'build/bench/corpus');

const KINDS = ['prose', 'logs', 'mixed'];
const ALL_TYPES = require(path.join(repoRoot, 'lib/builtin-types.js')).builtinTypes.map((row) => row.name);
const ADVERSARIAL_INPUTS = Object.keys(ADVERSARIAL);
const OUR_SIZES = large ? ['1k', '64k', '1m', '8m', '64m'] : ['1k', '64k', '1m', '8m'];
const PEER_SIZES = ['1k', '64k', '1m'];

const readCorpus = (name) => {
  const file = path.join(corpusDir, `${name}.txt`);
  return fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : null;
};
const readDenyList = (length) => readCorpus(`deny-${length}`).split('\n').filter((t) => t !== '');

// A prefix of about `bytes` UTF-8 bytes of a one-byte (ASCII) text, cut at a space.
function asciiPrefix(text, bytes) {
  if (text.length <= bytes) return text;
  const cut = text.lastIndexOf(' ', bytes);
  return text.slice(0, cut > 0 ? cut : bytes);
}

function sizeLabel(bytes) {
  return bytes >= 1 << 20 ? `${bytes / (1 << 20)}m` : `${bytes / 1024}k`;
}

const results = [];
function record(engine, op, input, size, text, timing, extra = {}) {
  const bytes = Buffer.byteLength(text);
  const entry = { name: `${engine}/${op}/${input}/${size}`, engine, op, input, size, bytes, seconds: timing.seconds,
    mbPerSecond: megabytesPerSecond(bytes, timing.seconds), runs: timing.runs, ...extra };
  results.push(entry);
  console.log(`${entry.name.padEnd(44)} ${(timing.seconds * 1e3).toFixed(3).padStart(11)} ms ${entry.mbPerSecond.toFixed(1).padStart(9)} MB/s  runs=${timing.runs}`);
  return entry;
}

function countByType(entities) {
  const counts = {};
  for (const e of entities) counts[e.entityType] = (counts[e.entityType] ?? 0) + 1;
  return counts;
}

// Entities of two results that differ, as a few examples.
function compareEntities(ours, theirs) {
  const key = (e) => `${e.entityType} ${e.start} ${e.end} ${JSON.stringify(e.value)}`;
  const a = new Set(ours.map(key));
  const b = new Set(theirs.map(key));
  return {
    same: a.size === b.size && [...a].every((k) => b.has(k)),
    onlyOurs: [...a].filter((k) => !b.has(k)).slice(0, 5),
    onlyTheirs: [...b].filter((k) => !a.has(k)).slice(0, 5),
  };
}

function main() {
  let Anonymizer;
  try {
    ({ Anonymizer } = require(path.join(repoRoot, 'index.js')));
  } catch (error) {
    console.error(`the addon is not built (${error.message}); run \`npm install\` first`);
    process.exit(2);
  }
  if (readCorpus('prose-1k') === null) {
    console.error(`no corpora in ${corpusDir}: run \`node bench/corpus/generate.mjs\` first`);
    process.exit(2);
  }
  const ours = new Anonymizer(ALL_TYPES);
  const patterns = readBuiltinPatterns();
  const v8Exact = makeV8Anonymizer(patterns.map((p) => ({ ...p, regex: toUnicodeExact(p.pattern) })));
  const v8Naive = makeV8Anonymizer(patterns.map((p) => ({ ...p, regex: toNaive(p.pattern) })));
  const notes = [];
  const timingOptions = quick ? { minSeconds: 0.05, minRuns: 1 } : {};

  // Corpora: ours at every size, peers up to 1 MB.
  const agreement = {};
  for (const kind of KINDS) {
    for (const size of OUR_SIZES) {
      const text = readCorpus(`${kind}-${size}`);
      if (text === null) continue;
      const t = timeCall(() => ours.anonymize(text), timingOptions);
      record('textveil', 'anonymize', kind, size, text, t, { counts: countByType(t.result.entities) });
      if (size === '1m' || size === '8m') {
        const { anonymizedText, mapping } = t.result;
        const d = timeCall(() => ours.deanonymize(anonymizedText, mapping), timingOptions);
        if (d.result !== text) notes.push(`deanonymize did not restore ${kind}-${size}`);
        record('textveil', 'deanonymize', kind, size, text, d);
      }
      if (!PEER_SIZES.includes(size)) continue;
      const exact = timeCall(() => v8Exact(text), timingOptions);
      if (size === '1m') agreement[kind] = compareEntities(t.result.entities, exact.result.entities);
      record('v8-exact', 'anonymize', kind, size, text, exact, { counts: countByType(exact.result.entities) });
      record('v8-naive', 'anonymize', kind, size, text, timeCall(() => v8Naive(text), timingOptions));
    }
  }

  // Deny lists on the same prose: the cost of more terms, and of more text.
  const prose = readCorpus(OUR_SIZES.includes('64m') ? 'prose-64m' : 'prose-8m');
  const prose1m = readCorpus('prose-1m');
  for (const length of [10, 1000, 10000]) {
    const custom = { name: readDenyList(length) };
    const t = timeCall(() => ours.anonymizeWithCustom(prose1m, custom), timingOptions);
    record('textveil', `anonymizeWithCustom-deny-${length}`, 'prose', '1m', prose1m, t, { counts: countByType(t.result.entities) });
  }
  const custom10000 = { name: readDenyList(10000) };
  for (let bytes = 2 << 20; bytes <= 8 << 20; bytes *= 2) {
    const text = asciiPrefix(prose, bytes);
    record('textveil', 'anonymizeWithCustom-deny-10000', 'prose', sizeLabel(bytes), text,
      timeCall(() => ours.anonymizeWithCustom(text, custom10000), timingOptions));
  }

  // Adversarial inputs: ours from 256 KiB, the peers from 4 KiB until a call
  // takes longer than a quarter second, which for a quadratic peer comes soon.
  for (const input of ADVERSARIAL_INPUTS) {
    const whole = readCorpus(`adv-${input}-8m`) ?? readCorpus(`adv-${input}-1m`);
    if (whole === null) continue;
    for (let bytes = 256 << 10; bytes <= Math.min(whole.length, 2 << 20); bytes *= 2) {
      const text = whole.slice(0, bytes);
      record('textveil', 'anonymize', `adv-${input}`, sizeLabel(bytes), text, timeCall(() => ours.anonymize(text), timingOptions));
    }
    const peers = [['v8-exact', 'anonymize', v8Exact], ['v8-naive', 'anonymize', v8Naive]];
    for (const [engine, op, fn] of peers) {
      for (let bytes = 4 << 10; bytes <= 128 << 10; bytes *= 2) {
        const text = whole.slice(0, bytes);
        const t = timeCall(() => fn(text), { ...timingOptions, capSeconds: 0.25 });
        record(engine, op, `adv-${input}`, sizeLabel(bytes), text, t);
        if (t.seconds > 0.25) break;
      }
    }
  }

  // Peak memory of one large call, in a fresh process per corpus kind.
  const memory = [];
  for (const kind of KINDS) {
    // The scaling inputs bring 64 MiB of prose and logs to every run.
    const file = [`${kind}-64m`, `${kind}-${OUR_SIZES[OUR_SIZES.length - 1]}`]
      .map((name) => path.join(corpusDir, `${name}.txt`))
      .find((f) => fs.existsSync(f));
    if (!file) continue;
    const child = spawnSync(process.execPath, ['--expose-gc', path.join(here, 'peak_rss_child.mjs'), file], { encoding: 'utf8' });
    if (child.status !== 0) {
      notes.push(`peak memory child failed on ${file}: ${child.stderr.trim()}`);
      continue;
    }
    const m = JSON.parse(child.stdout.trim().split('\n').pop());
    m.kind = kind;
    m.ratio = (m.peak - m.baseline) / m.bytes;
    memory.push(m);
    console.log(`peak memory ${kind}: ${((m.peak - m.baseline) / 1e6).toFixed(1)} MB beyond baseline for ${(m.bytes / 1e6).toFixed(1)} MB input = ${m.ratio.toFixed(2)}x${m.peakReset ? '' : ' (upper bound)'}`);
  }

  for (const [kind, a] of Object.entries(agreement)) {
    console.log(`entities vs v8-exact on ${kind}-1m: ${a.same ? 'identical' : 'DIFFERENT'}`);
    for (const k of a.onlyOurs) console.log(`  only ours:    ${k}`);
    for (const k of a.onlyTheirs) console.log(`  only v8-exact: ${k}`);
  }
  for (const n of notes) console.log(`note: ${n}`);
  if (jsonFile) fs.writeFileSync(jsonFile, JSON.stringify({ results, memory, agreement, notes, node: process.version }, null, 2));
}

main();
