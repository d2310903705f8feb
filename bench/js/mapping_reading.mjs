#!/usr/bin/env node
// What reading a mapping costs from JavaScript: deanonymize at 1 MiB of
// prose, logs and value-dense text, and new Restorer over a mapping of
// 100,000 entries, for this package and, given --baseline, another copy of
// it (a checkout whose addon is built) in the same process, the two timed
// in turns so that the machine's load falls on both alike; with --large
// also the peak memory of one deanonymize of 64 MiB, each package in a
// process of its own. Pin it to a core: `taskset -c 7 node --expose-gc
// bench/js/mapping_reading.mjs --baseline DIR [--large]`.

import fs from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { performance } from 'node:perf_hooks';

import { median } from './timing.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repoRoot = path.resolve(here, '../..');
const require = createRequire(import.meta.url);
const corpusDir = process.env.TEXTVEIL_BENCH_CORPUS || path.join(repoRoot, 'build/bench/corpus');

const argv = process.argv.slice(2);
const baseline = argv.includes('--baseline') ? path.resolve(argv[argv.indexOf('--baseline') + 1]) : null;
const ROUNDS = argv.includes('--quick') ? 5 : 21;
const ALL_TYPES = require(path.join(repoRoot, 'lib/builtin-types.js')).builtinTypes.map((row) => row.name);

const roots = [['this', repoRoot]];
if (baseline !== null) roots.unshift(['baseline', baseline]);

// As a child: the peak resident memory of one deanonymize of FILE with the
// package at ROOT, beyond what the process held just before it (Linux lets
// a process reset its peak by writing 5 to /proc/self/clear_refs).
if (argv[0] === '--peak') {
  const [, root, file] = argv;
  const { Anonymizer } = require(path.join(root, 'index.js'));
  const anonymizer = new Anonymizer(ALL_TYPES);
  const text = fs.readFileSync(file, 'utf8');
  const { anonymizedText, mapping } = anonymizer.anonymize(text);
  globalThis.gc();
  fs.writeFileSync('/proc/self/clear_refs', '5');
  const before = process.memoryUsage().rss;
  const restored = anonymizer.deanonymize(anonymizedText, mapping);
  const peak = process.resourceUsage().maxRSS * 1024;
  if (restored !== text) throw new Error(`${file} not restored`);
  console.log(JSON.stringify({ entries: Object.keys(mapping).length, before, peak }));
  process.exit(0);
}

const packages = roots.map(([name, root]) => [name, require(path.join(root, 'index.js'))]);

// Each work's median milliseconds, the packages' calls taken in turns.
function timeInTurns(works) {
  const times = works.map(() => []);
  for (const work of works) work();
  for (let round = 0; round < ROUNDS; round++) {
    works.forEach((work, i) => {
      globalThis.gc?.();
      const start = performance.now();
      work();
      times[i].push(performance.now() - start);
    });
  }
  return times.map(median);
}

function report(name, entries, milliseconds) {
  const cells = milliseconds.map((ms, i) => `${packages[i][0]} ${ms.toFixed(3)} ms (${((ms * 1e6) / entries).toFixed(0)} ns/entry)`);
  const ratio = milliseconds.length === 2 ? `  this/baseline ${(milliseconds[1] / milliseconds[0]).toFixed(3)}` : '';
  console.log(`${name.padEnd(28)} ${String(entries).padStart(7)} entries  ${cells.join('  ')}${ratio}`);
}

for (const kind of ['prose', 'logs', 'dense']) {
  const file = path.join(corpusDir, `${kind}-1m.txt`);
  if (!fs.existsSync(file)) {
    console.log(`${kind}-1m: no corpus at ${file}`);
    continue;
  }
  const text = fs.readFileSync(file, 'utf8');
  const { anonymizedText, mapping } = new packages[0][1].Anonymizer(ALL_TYPES).anonymize(text);
  const works = packages.map(([name, { Anonymizer }]) => {
    const anonymizer = new Anonymizer(ALL_TYPES);
    if (anonymizer.deanonymize(anonymizedText, mapping) !== text) throw new Error(`${name}: ${kind} not restored`);
    return () => anonymizer.deanonymize(anonymizedText, mapping);
  });
  report(`deanonymize ${kind}-1m`, Object.keys(mapping).length, timeInTurns(works));
}

const ENTRIES = 100_000;
const mapping = {};
for (let i = 0; i < ENTRIES; i++) mapping[`EMAIL_${i.toString(16).padStart(32, '0')}`] = `user${i}@example.com`;
const works = packages.map(([, { Restorer }]) => () => new Restorer(mapping));
report('new Restorer(mapping)', ENTRIES, timeInTurns(works));

if (argv.includes('--large')) {
  for (const kind of ['logs', 'dense']) {
    const file = path.join(corpusDir, `${kind}-64m.txt`);
    if (!fs.existsSync(file)) continue;
    const cells = roots.map(([name, root]) => {
      const r = spawnSync(process.execPath, ['--expose-gc', fileURLToPath(import.meta.url), '--peak', root, file], {
        encoding: 'utf8',
      });
      if (r.status !== 0) throw new Error(r.stderr);
      const { entries, before, peak } = JSON.parse(r.stdout);
      return `${name} ${((peak - before) / 2 ** 20).toFixed(0)} MiB over ${(before / 2 ** 20).toFixed(0)} MiB (${entries} entries)`;
    });
    console.log(`peak of deanonymize ${kind}-64m  ${cells.join('  ')}`);
  }
}
