'use strict';
// Sessions and restorers dropped after a while, with nothing asking for a
// collection: their native memory has to make V8 collect, or the process
// grows while the JavaScript heap stays small. Objects that outlive a few
// young-generation collections (a cache of recent conversations, requests
// in flight) are freed only by a full one, which a small heap never needs
// by itself. Two loops, each in a process of its own with a small heap and
// no --expose-gc, each object kept while the next KEEP are made:
//   sessions: each masks a text of 2,000 distinct values;
//   gateway: each turn starts a session from a 2,000-entry mapping, masks a
//     prompt, restores a streamed reply through session.restorer() or a
//     new Restorer(mapping).
// Each loop runs twice: never yielding, and yielding to the event loop
// every few iterations as a server does between requests. Node-API
// finalizers run from the event loop; without a yield, what a collection
// took is freed by the handles made after it. Peak resident memory must
// stay within a bound either way.
//   node stress/dropped.js [--long] [--case NAME --mode sync|yield]

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { long, check } = require('./support');

const { Anonymizer, Restorer } = require(path.join(__dirname, '..'));

const MB = 1 << 20;
const VALUES = 2_000;
const YIELD_EVERY = 10;
const KEEP = 100;
const HEAP_MB = 64;
const MAX_PEAK_MB = 700;
const CASE_TIME_LIMIT_S = long ? 1200 : 120;

const valueText = (count, salt) => Array.from({ length: count }, (_, i) => `user${i}.${salt}@example.org`).join(' ; ');

const CASES = {
  sessions: {
    iterations: long ? 30_000 : 6_000,
    prepare() {
      return { anonymizer: new Anonymizer(['email']), text: valueText(VALUES, 's') };
    },
    iteration({ anonymizer, text }) {
      const session = anonymizer.session();
      session.anonymizeText(text);
      return session;
    },
  },
  gateway: {
    iterations: long ? 10_000 : 2_000,
    prepare() {
      const anonymizer = new Anonymizer(['email', 'phone']);
      const { mapping } = anonymizer.anonymize(valueText(VALUES, 'g'));
      const keys = Object.keys(mapping);
      const reply = keys.slice(0, 40).map((k) => `Dear ${k}, about your order:`).join(' ');
      return { anonymizer, mapping, reply, prompt: 'Mail user7.g@example.org or new.one@example.net, 555-123-4567' };
    },
    iteration({ anonymizer, mapping, reply, prompt }, i) {
      const session = anonymizer.session(mapping);
      session.anonymizeText(prompt);
      const restorer = i % 2 === 0 ? session.restorer() : new Restorer(mapping);
      const half = reply.length >> 1;
      const restored = restorer.write(reply.slice(0, half)) + restorer.write(reply.slice(half)) + restorer.end();
      if (!restored.startsWith('Dear user')) throw new Error(`turn ${i}: reply not restored`);
      return { session, restorer };
    },
  },
};

// Linux keeps the peak resident size in VmHWM.
function residentPeakMegabytes() {
  const status = fs.readFileSync('/proc/self/status', 'utf8');
  return Number(/VmHWM:\s+(\d+) kB/.exec(status)[1]) / 1024;
}

async function runCase(name, mode) {
  const c = CASES[name];
  const inputs = c.prepare();
  const kept = new Array(KEEP);
  const start = Date.now();
  for (let i = 0; i < c.iterations; i += 1) {
    kept[i % KEEP] = c.iteration(inputs, i);
    if (mode === 'yield' && i % YIELD_EVERY === YIELD_EVERY - 1) await new Promise((resolve) => setImmediate(resolve));
  }
  const seconds = (Date.now() - start) / 1000;
  console.log(JSON.stringify({
    peakMB: Math.round(residentPeakMegabytes()), heapMB: Math.round(process.memoryUsage().heapUsed / MB),
    seconds: Number(seconds.toFixed(1)),
  }));
}

function main() {
  const only = process.argv.indexOf('--case');
  if (only !== -1) {
    const mode = process.argv[process.argv.indexOf('--mode') + 1];
    runCase(process.argv[only + 1], mode).catch((error) => {
      console.error(error);
      process.exit(1);
    });
    return;
  }
  let failed = false;
  for (const name of Object.keys(CASES)) {
    for (const mode of ['sync', 'yield']) {
      const args = [`--max-old-space-size=${HEAP_MB}`, __filename, '--case', name, '--mode', mode,
        ...(long ? ['--long'] : [])];
      const child = spawnSync(process.execPath, args, {
        encoding: 'utf8', timeout: CASE_TIME_LIMIT_S * 1000, killSignal: 'SIGKILL',
      });
      const label = `${name}, ${CASES[name].iterations} ${mode === 'yield' ? `yielding every ${YIELD_EVERY}` : 'never yielding'}`;
      if (child.status !== 0) {
        failed = true;
        const why = child.signal === 'SIGKILL' ? `time limit of ${CASE_TIME_LIMIT_S} s` : child.signal ?? `exit ${child.status}`;
        console.log(`${label}: FAILED (${why})\n${child.stdout}${child.stderr}`);
        continue;
      }
      const r = JSON.parse(child.stdout.trim().split('\n').pop());
      console.log(`${label}: peak rss ${r.peakMB} MB, heap ${r.heapMB} MB at the end, ${r.seconds} s`);
      if (r.peakMB > MAX_PEAK_MB) {
        failed = true;
        console.log(`  peak over the bound of ${MAX_PEAK_MB} MB`);
      }
    }
  }
  check(!failed, 'a loop failed or grew past its bound');
}

main();
