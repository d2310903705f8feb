#!/usr/bin/env node
// The event loop while 5 MiB of logs are masked: the longest stall
// (perf_hooks.monitorEventLoopDelay) during a synchronous call and during
// anonymizeAsync, the calling thread's busy time per MiB in the async call
// (converting the text in, building the result), and 8 calls in flight on
// the thread pool against one call. Prints a markdown section; run with
// UV_THREADPOOL_SIZE set (bench/run.mjs sets 4).
//
//   node --expose-gc bench/js/event_loop.mjs [--out FILE]

import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { monitorEventLoopDelay, performance } from 'node:perf_hooks';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const repoRoot = path.resolve(here, '../..');
const require = createRequire(import.meta.url);
const { Anonymizer } = require(path.join(repoRoot, 'index.js'));

const corpusDir = process.env.TEXTVEIL_BENCH_CORPUS || path.join(repoRoot, 'build/bench/corpus');
const MIB = 1 << 20;
const BYTES = 5 * MIB;
const ALL = require(path.join(repoRoot, 'lib/builtin-types.js')).builtinTypes.map((row) => row.name);

function logsText() {
  const file = path.join(corpusDir, 'logs-8m.txt');
  const whole = fs.readFileSync(file, 'utf8');
  const cut = whole.lastIndexOf('\n', BYTES);
  return whole.slice(0, cut + 1);
}

// The longest stall seen while `work` runs, and how long it took.
async function measure(work) {
  globalThis.gc?.();
  const histogram = monitorEventLoopDelay({ resolution: 1 });
  const utilization = performance.eventLoopUtilization();
  histogram.enable();
  // Let the monitor's timer start before the work.
  await new Promise((resolve) => setTimeout(resolve, 20));
  const t0 = performance.now();
  await work();
  const seconds = (performance.now() - t0) / 1000;
  await new Promise((resolve) => setTimeout(resolve, 20));
  histogram.disable();
  const busy = performance.eventLoopUtilization(utilization);
  return { seconds, maxStallMs: histogram.max / 1e6, busyMs: busy.active };
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function main() {
  const outIndex = process.argv.indexOf('--out');
  const out = outIndex > 0 ? process.argv[outIndex + 1] : null;
  const text = logsText();
  const mib = Buffer.byteLength(text) / MIB;
  const anonymizer = new Anonymizer(ALL);
  anonymizer.anonymize(text); // warm

  const runs = 5;
  const sync = [];
  const asyncRuns = [];
  for (let i = 0; i < runs; i++) {
    sync.push(await measure(async () => anonymizer.anonymize(text)));
    asyncRuns.push(await measure(() => anonymizer.anonymizeAsync(text)));
  }
  const one = median(asyncRuns.map((r) => r.seconds));
  const batches = [];
  for (let i = 0; i < 3; i++) {
    batches.push((await measure(() => Promise.all(Array.from({ length: 8 }, () => anonymizer.anonymizeAsync(text))))).seconds);
  }
  const eight = median(batches);

  const syncSeconds = median(sync.map((r) => r.seconds));
  const syncStall = median(sync.map((r) => r.maxStallMs));
  const asyncStall = median(asyncRuns.map((r) => r.maxStallMs));
  const busyPerMib = median(asyncRuns.map((r) => r.busyMs)) / mib;
  const threads = process.env.UV_THREADPOOL_SIZE ?? '4 (default)';
  const lines = [
    `### The event loop while ${mib.toFixed(1)} MiB of logs are masked (all six types)`,
    '',
    '| measure | value |',
    '| --- | --- |',
    `| anonymize (sync): call time | ${(syncSeconds * 1e3).toFixed(0)} ms |`,
    `| anonymize (sync): longest event-loop stall | ${syncStall.toFixed(0)} ms |`,
    `| anonymizeAsync: call time | ${(one * 1e3).toFixed(0)} ms |`,
    `| anonymizeAsync: longest event-loop stall | ${asyncStall.toFixed(0)} ms (${(asyncStall / (syncSeconds * 1e3)).toFixed(2)}× the sync call) |`,
    `| anonymizeAsync: calling-thread busy time (text in, result out) | ${busyPerMib.toFixed(1)} ms per MiB |`,
    `| 8 calls in flight, ${threads} pool threads | ${(eight * 1e3).toFixed(0)} ms (${(eight / one).toFixed(2)}× one call) |`,
    '',
  ];
  const report = lines.join('\n');
  console.log(report);
  if (out) fs.writeFileSync(out, report);
}

main();
