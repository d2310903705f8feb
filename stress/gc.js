'use strict';
// Many constructions and calls, every object left to the garbage collector:
// resident memory measured after a warm-up and at the end (both after a
// full collection) must stay within a fixed bound, and the collector must
// be able to reclaim the instances. Node-API finalizers run from the event
// loop, so the loop yields now and then, as a server's would; a loop that
// never yields grows until it does, leak or not.
// Run with --expose-gc; --long makes it a million iterations.

const { long, Anonymizer, check, residentMegabytes } = require('./support');

check(typeof global.gc === 'function', 'run with --expose-gc');

const ITERATIONS = long ? 1_000_000 : 50_000;
const WARM_UP = Math.min(10_000, ITERATIONS / 5);
const COLLECT_EVERY = 1000;
// Flat runs vary by a few MB; a leak of 400 bytes an iteration (17 in the
// long form) exceeds this.
const MAX_GROWTH_MB = 16;

const TYPE_LISTS = [['email'], ['email', 'phone', 'url'], ['ssn', 'credit_card', 'ip_address'], []];
const TEXT = 'Write to zoë.q@example.org or call 555-123-4567 from 10.0.0.7; card 4111 1111 1111 1111, '
  + 'ssn 123-45-6789, see https://example.org/a?b=c. Acme Corp and Zoë Quist agreed. '.repeat(4);
const CUSTOM = { org: ['Acme Corp'], person: ['Zoë Quist', 'Quist'] };

let finalized = 0;
const registry = new FinalizationRegistry(() => { finalized += 1; });
let tracked = 0;

function iteration(i) {
  const anonymizer = new Anonymizer(TYPE_LISTS[i % TYPE_LISTS.length]);
  const masked = i % 2 === 0 ? anonymizer.anonymizeWithCustom(TEXT, CUSTOM) : anonymizer.anonymize(TEXT);
  const restored = anonymizer.deanonymize(masked.anonymizedText, masked.mapping);
  if (restored !== TEXT) throw new Error(`round trip failed at iteration ${i}`);
  if (i % 100 === 0) {
    registry.register(anonymizer, i);
    tracked += 1;
  }
}

const turn = () => new Promise((resolve) => setImmediate(resolve));

async function collect() {
  for (let i = 0; i < 4; i += 1) {
    global.gc();
    await turn();
  }
}

async function main() {
  for (let i = 0; i < WARM_UP; i += 1) {
    iteration(i);
    if (i % COLLECT_EVERY === 0) await turn();
  }
  await collect();
  const warm = residentMegabytes();
  for (let i = WARM_UP; i < ITERATIONS; i += 1) {
    iteration(i);
    if (i % COLLECT_EVERY === 0) {
      global.gc();
      await turn();
    }
  }
  await collect();
  const end = residentMegabytes();
  const growth = end - warm;
  console.log(`${ITERATIONS} iterations: rss ${warm.toFixed(1)} MB after warm-up, ${end.toFixed(1)} MB at end `
    + `(+${growth.toFixed(1)}); ${finalized} of ${tracked} tracked instances finalized`);
  check(growth <= MAX_GROWTH_MB, `resident memory grew by ${growth.toFixed(1)} MB (bound ${MAX_GROWTH_MB})`);
  check(finalized >= tracked * 0.9, `only ${finalized} of ${tracked} tracked instances were collected`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
