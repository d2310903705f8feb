// Times a call: one warm-up call, then timed calls until enough time has
// passed; the median call is reported. A call slower than `capSeconds` in
// warm-up is timed once more only, so quadratic peers stay bounded. Under
// --expose-gc the garbage of earlier calls is collected before each timed
// call that is slow enough to be worth it, so no large call pays for
// another's; a full collection costs more than a small call.

import { performance } from 'node:perf_hooks';

export function timeCall(fn, { minSeconds = 0.3, minRuns = 3, maxRuns = 50, capSeconds = 1 } = {}) {
  const warmStart = performance.now();
  const result = fn();
  const warmSeconds = (performance.now() - warmStart) / 1000;
  const runs = [];
  let total = 0;
  const wanted = warmSeconds > capSeconds ? 1 : minRuns;
  while (runs.length < maxRuns && (runs.length < wanted || (total < minSeconds && warmSeconds <= capSeconds))) {
    if (warmSeconds > 0.02) globalThis.gc?.();
    const t0 = performance.now();
    fn();
    const s = (performance.now() - t0) / 1000;
    runs.push(s);
    total += s;
  }
  runs.sort((a, b) => a - b);
  return { seconds: runs[Math.floor(runs.length / 2)], runs: runs.length, result };
}

// The fastest of `runs` calls in milliseconds, garbage collected before
// each under --expose-gc: for calls large enough that one run says enough.
export function bestOf(runs, work) {
  let fastest = Infinity;
  for (let i = 0; i < runs; i++) {
    globalThis.gc?.();
    const start = performance.now();
    work();
    fastest = Math.min(fastest, performance.now() - start);
  }
  return fastest;
}

// The middle value (the upper one of an even count).
export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

export const megabytesPerSecond = (bytes, seconds) => bytes / seconds / 1e6;
