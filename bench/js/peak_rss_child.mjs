// Run as a child by end_to_end.mjs: the peak resident memory of one
// anonymize call on FILE, beyond what the process held just before it.
//
//   node --expose-gc bench/js/peak_rss_child.mjs FILE
//
// Prints one JSON line. Linux lets a process reset its own peak (writing 5
// to /proc/self/clear_refs), so the peak is the call's, not the one left by
// reading the file; where that fails, "peakReset" is false and the figure
// is an upper bound.

import fs from 'node:fs';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const { Anonymizer } = require('../../index.js');

const file = process.argv[2];
const anonymizer = new Anonymizer(require('../../lib/builtin-types.js').builtinTypes.map((row) => row.name));
const text = fs.readFileSync(file, 'utf8');
const bytes = Buffer.byteLength(text);
anonymizer.anonymize(text.slice(0, 4096));
globalThis.gc();

let peakReset = true;
try {
  fs.writeFileSync('/proc/self/clear_refs', '5');
} catch {
  peakReset = false;
}
const baseline = process.memoryUsage().rss;
const result = anonymizer.anonymize(text);
const peak = process.resourceUsage().maxRSS * 1024;
console.log(JSON.stringify({ file, bytes, baseline, peak, peakReset, entities: result.entities.length }));
