// Reading the benchmark outputs into one lookup: Google Benchmark's JSON
// from the C++ programs and end_to_end.mjs's JSON, keyed by the shared
// naming scheme "<engine>/<patterns or call>/<input>/<size>".

import { createRequire } from 'node:module';

const UNIT_SECONDS = { ns: 1e-9, us: 1e-6, ms: 1e-3, s: 1 };
// The match counters: one per built-in type, by its kind's name, and two more.
const COUNTER_NAMES = [
  ...createRequire(import.meta.url)('../../lib/builtin-types.js').builtinTypes.map((row) => row.kind),
  'Custom',
  'reports',
];

export function sizeBytes(label) {
  const m = /^(\d+)([km])$/.exec(label);
  if (!m) return null;
  return Number(m[1]) * (m[2] === 'k' ? 1024 : 1 << 20);
}

export function collectResults(cppDocuments, js) {
  const byName = new Map();
  const context = {};
  for (const doc of cppDocuments) {
    Object.assign(context, doc.context);
    for (const b of doc.benchmarks ?? []) {
      if (b.run_type && b.run_type !== 'iteration') continue;
      const counts = {};
      for (const c of COUNTER_NAMES) if (c in b) counts[c] = b[c];
      byName.set(b.name, {
        name: b.name,
        error: b.error_occurred ? b.error_message : null,
        seconds: b.cpu_time * UNIT_SECONDS[b.time_unit],
        mbPerSecond: (b.bytes_per_second ?? 0) / 1e6,
        counts,
      });
    }
  }
  for (const r of js.results ?? []) byName.set(`js:${r.name}`, { ...r, error: null });
  return { byName, context, memory: js.memory ?? [], agreement: js.agreement ?? {}, notes: js.notes ?? [] };
}

// The points of one series, "<prefix>/<size>", in increasing size.
export function series(results, prefix) {
  const points = [];
  for (const [name, r] of results.byName) {
    if (!name.startsWith(`${prefix}/`)) continue;
    const bytes = sizeBytes(name.slice(prefix.length + 1));
    if (bytes !== null && !r.error) points.push({ bytes, seconds: r.seconds });
  }
  return points.sort((a, b) => a.bytes - b.bytes);
}

// The worst time ratio per doubling between neighbouring points from
// `fromBytes` up: 2 is linear, 4 quadratic.
export function worstDoubling(points, fromBytes = 0) {
  let worst = null;
  const kept = points.filter((p) => p.bytes >= fromBytes);
  for (let i = 1; i < kept.length; i++) {
    const doublings = Math.log2(kept[i].bytes / kept[i - 1].bytes);
    const ratio = (kept[i].seconds / kept[i - 1].seconds) ** (1 / doublings);
    if (worst === null || ratio > worst.ratio) worst = { ratio, from: kept[i - 1].bytes, to: kept[i].bytes };
  }
  return worst;
}
