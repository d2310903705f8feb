#!/usr/bin/env node
// Sessions and restorers as their number of values grows: the time of one
// call on the same 256 KiB of logs in a session that already holds N
// values, and of restoring the same masked text with a restorer of N keys,
// for N from 10,000 to 1,000,000. Flat rows mean a call costs what its
// text holds, not what the session holds. Also the cost of making a
// restorer of N keys (reading the mapping object once). Each size runs in
// a process of its own, so no earlier session is being freed while a call
// is timed. Prints a markdown section.
//
//   node --expose-gc bench/js/session_scaling.mjs [--out FILE] [--quick]

import fs from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

import { bestOf } from './timing.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repoRoot = path.resolve(here, '../..');
const require = createRequire(import.meta.url);
const { Anonymizer, Restorer } = require(path.join(repoRoot, 'index.js'));

const argv = process.argv.slice(2);
const outIndex = argv.indexOf('--out');
const out = outIndex >= 0 ? argv[outIndex + 1] : null;
const sizes = argv.includes('--quick') ? [10_000, 100_000] : [10_000, 100_000, 1_000_000];
const ALL = require(path.join(repoRoot, 'lib/builtin-types.js')).builtinTypes.map((row) => row.name);

// Log lines with a user, an address and a number each; `from` numbers the users.
function logLines(from, count) {
  let text = '';
  for (let i = from; i < from + count; i++) {
    text += `2026-12-21T03:${String(i % 60).padStart(2, '0')} GET /api/items/${i} from 10.${(i >> 16) & 255}.${(i >> 8) & 255}.${i & 255} user${i}@example.com ok\n`;
  }
  return text;
}

const probe = logLines(5_000_000, 2600); // about 256 KiB, values new to every session
const probeMiB = Buffer.byteLength(probe) / 2 ** 20;

// One size: a session filled by calls of 10,000 lines, as a long-running
// pipeline would fill it, then the timed calls.
function measureOne(lineCount) {
  const anonymizer = new Anonymizer(ALL);
  const session = anonymizer.session();
  for (let from = 0; from < lineCount; from += 10_000) {
    session.anonymize(logLines(from, Math.min(10_000, lineCount - from)));
  }
  const values = Object.keys(session.mapping).length;
  const maskMs = bestOf(15, () => session.anonymize(probe));
  const masked = session.anonymize(probe).anonymizedText;
  const mapping = session.mapping;
  let restorer;
  const compileMs = bestOf(1, () => {
    restorer = new Restorer(mapping);
  });
  const restoreMs = bestOf(15, () => restorer.restore(masked));
  const sessionRestoreMs = bestOf(15, () => session.deanonymize(masked));
  return { values, maskMs, restoreMs, sessionRestoreMs, compileMs };
}

const oneIndex = argv.indexOf('--one');
if (oneIndex >= 0) {
  process.stdout.write(`${JSON.stringify(measureOne(Number(argv[oneIndex + 1])))}\n`);
  process.exit(0);
}

const rows = [];
for (const n of sizes) {
  // Two values a line: n / 2 lines hold about n values.
  const r = spawnSync(process.execPath, ['--expose-gc', fileURLToPath(import.meta.url), '--one', String(n / 2)], {
    encoding: 'utf8',
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  if (r.status !== 0) throw new Error(`session_scaling --one ${n / 2} failed`);
  rows.push(JSON.parse(r.stdout));
}

const first = rows[0];
const lines = [
  '### Sessions and restorers by number of values',
  '',
  `One call on ${probeMiB.toFixed(2)} MiB of logs (all six types) in a session that already holds the values, and restoring its output; best of 15. Ratios are to the smallest session.`,
  '',
  '| values held | session.anonymize | ratio | restorer.restore | ratio | session.deanonymize | ratio | new Restorer(mapping) |',
  '|---:|---:|---:|---:|---:|---:|---:|---:|',
  ...rows.map((r) =>
    `| ${r.values.toLocaleString('en-US')} | ${r.maskMs.toFixed(1)} ms | ${(r.maskMs / first.maskMs).toFixed(2)}× | ${r.restoreMs.toFixed(1)} ms | ${(r.restoreMs / first.restoreMs).toFixed(2)}× | ${r.sessionRestoreMs.toFixed(1)} ms | ${(r.sessionRestoreMs / first.sessionRestoreMs).toFixed(2)}× | ${r.compileMs.toFixed(0)} ms |`),
  '',
];
const section = lines.join('\n');
if (out) fs.writeFileSync(out, section);
console.log(section);
