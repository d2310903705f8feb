#!/usr/bin/env node
// Detection throughput of both constructors on the bench's prose and logs
// corpora (the bytes `npm run bench` writes as prose-8m.txt and
// logs-8m.txt), in one process, so the ratio compares like with like. Run
// by run.mjs under `taskset -c`; prints JSON.
//
//   node --expose-gc bench/quality/speed.mjs
import { DEFAULT_SEED, SIZES } from '../corpus/generate.mjs';
import { makeLogs } from '../corpus/logs.mjs';
import { makeNamePool } from '../corpus/names.mjs';
import { makeProse } from '../corpus/prose.mjs';
import { bestOf, megabytesPerSecond } from '../js/timing.mjs';
import { loadConstructors } from './constructors.mjs';

const BYTES = SIZES['8m'];
const TIMED_RUNS = 3;

// As generate.mjs cuts it: the longest prefix that ends before a space or
// a newline; the generators are prefix-stable, so this is its file.
function cutAtBreak(text) {
  const buffer = Buffer.from(text);
  for (let i = BYTES; i > 0; i--) if (buffer[i] === 0x20 || buffer[i] === 0x0a) return buffer.subarray(0, i).toString('utf8');
  throw new Error('no space or newline to cut at');
}

// The seeds generate.mjs gives prose and logs (the first two kinds).
const CORPORA = {
  prose: () => makeProse(DEFAULT_SEED + 1, BYTES + 4096, makeNamePool(DEFAULT_SEED)),
  logs: () => makeLogs(DEFAULT_SEED + 2, BYTES + 4096),
};

const { columns } = loadConstructors();
const rows = [];
for (const [corpus, make] of Object.entries(CORPORA)) {
  const text = cutAtBreak(make());
  const bytes = Buffer.byteLength(text);
  const cells = columns.map((c) => {
    if (!c) return null;
    c.anonymizer.anonymize(text);
    const ms = bestOf(TIMED_RUNS, () => c.anonymizer.anonymize(text));
    return { ms, mbPerSecond: megabytesPerSecond(bytes, ms / 1000) };
  });
  rows.push({ corpus, bytes, cells });
}
process.stdout.write(JSON.stringify({ runs: TIMED_RUNS, rows }));
