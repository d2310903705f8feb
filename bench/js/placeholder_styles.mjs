#!/usr/bin/env node
// What making placeholders by number or by key costs against drawing them:
// one-off anonymize and a fresh session's anonymize of each 1 MiB corpus
// text, the three styles interleaved round by round so they share the
// machine's state, the median of the rounds reported with its ratio to
// drawn. Pin it to one core:
//
//   taskset -c 6 node bench/js/placeholder_styles.mjs [--rounds N] [--entities a,b] [corpus files...]
//
// --entities runs fewer recognizers, so placeholders weigh more in a call.

import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);
const { createAnonymizer } = require(path.join(here, '../../index.js'));

const argv = process.argv.slice(2);
const roundsAt = argv.indexOf('--rounds');
const rounds = roundsAt >= 0 ? Number(argv.splice(roundsAt, 2)[1]) : 15;
const entitiesAt = argv.indexOf('--entities');
const entities = entitiesAt >= 0 ? { entities: argv.splice(entitiesAt, 2)[1].split(',') } : {};
const files = argv.length > 0 ? argv : ['prose-1m.txt', 'logs-1m.txt', 'dense-1m.txt'].map((f) => path.join('/work/corpus', f));

const styles = {
  drawn: createAnonymizer(entities),
  numbered: createAnonymizer({ ...entities, placeholders: 'numbered' }),
  derived: createAnonymizer({ ...entities, placeholderKey: Buffer.alloc(32, 7) }),
};
const calls = {
  'one-off': (a, text) => a.anonymize(text),
  session: (a, text) => a.session().anonymize(text),
};

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

for (const file of files) {
  const text = fs.readFileSync(file, 'utf8');
  const bytes = Buffer.byteLength(text);
  const values = new Set(Object.values(styles.drawn.anonymize(text).mapping)).size;
  for (const [callName, call] of Object.entries(calls)) {
    const times = Object.fromEntries(Object.keys(styles).map((s) => [s, []]));
    for (const a of Object.values(styles)) call(a, text);
    for (let r = 0; r < rounds; r++) {
      for (const [name, a] of Object.entries(styles)) {
        const t0 = process.hrtime.bigint();
        call(a, text);
        times[name].push(Number(process.hrtime.bigint() - t0) / 1e6);
      }
    }
    const drawn = median(times.drawn);
    const cells = Object.keys(styles).map((name) => {
      const ms = median(times[name]);
      return `${name} ${ms.toFixed(2)} ms (${(bytes / 1048576 / (ms / 1000)).toFixed(1)} MiB/s, ${(ms / drawn).toFixed(3)}x)`;
    });
    console.log(`${path.basename(file)} [${values} values] ${callName}: ${cells.join('; ')}`);
  }
}
