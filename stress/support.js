'use strict';
// What every stress script shares: its size (short for CI, --long for a
// deliberate run), the module under test, and checks that end the run with
// a message saying what broke.

const path = require('node:path');

const long = process.argv.includes('--long');

// Through the package entry, so a preloaded tools/use-addon.cjs can swap in
// the sanitized build.
const { Anonymizer } = require(path.join(__dirname, '..'));

function check(holds, what) {
  if (!holds) throw new Error(`stress check failed: ${what}`);
}

function residentMegabytes() {
  return process.memoryUsage.rss() / (1 << 20);
}

// The entities lie where they say and restoring gives the text back.
function checkResult(anonymizer, text, result, label) {
  const bytes = Buffer.from(text, 'utf8');
  const values = new Set(Object.values(result.mapping));
  let previousEnd = 0;
  for (const e of result.entities) {
    check(e.start >= previousEnd && e.end > e.start && e.end <= bytes.length, `${label}: entity offsets`);
    check(bytes.subarray(e.start, e.end).toString('utf8') === e.value, `${label}: entity value is its slice`);
    check(values.has(e.value), `${label}: entity value in the mapping`);
    previousEnd = e.end;
  }
  check(anonymizer.deanonymize(result.anonymizedText, result.mapping) === text, `${label}: round trip`);
}

module.exports = { long, Anonymizer, check, checkResult, residentMegabytes };
