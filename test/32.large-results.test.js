'use strict';
// Texts of a MiB and more take other paths: their buffers are lent by the
// instance from earlier calls, and an ASCII result may reach JavaScript as
// an external string over the native buffer. Their results must be the
// ones a small text's path gives, call after call, whatever runs beside.

const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');

const entry = require.resolve('textveil');
const { Anonymizer } = require(entry);

const ALL = ['email', 'phone', 'ssn', 'credit_card', 'ip_address', 'url'];
const PLACEHOLDER = /[A-Z_]+_[0-9a-f]{32}/g;

function logLines(bytes, accent) {
  const lines = [];
  let size = 0;
  for (let i = 0; size < bytes; i++) {
    const line = `${i} user${i % 5000}@example.com${accent} from 10.${i % 250}.${i % 7}.${i % 200} call 555-${String(100 + (i % 900))}-${String(1000 + (i % 9000))}\n`;
    lines.push(line);
    size += Buffer.byteLength(line);
  }
  return lines.join('');
}

// Every placeholder is a key of the mapping, every entity is masked, and
// restoring gives the input back.
function assertWhole(anonymizer, input, result, name) {
  const { anonymizedText, mapping, entities } = result;
  const keys = anonymizedText.match(PLACEHOLDER) ?? [];
  for (const key of keys) assert.ok(key in mapping, `${name}: ${key}`);
  assert.equal(keys.length, entities.length, name);
  assert.equal(anonymizer.deanonymize(anonymizedText, mapping), input, name);
}

const INPUTS = [
  ['ASCII, 3 MiB', logLines(3 << 20, '')],
  ['ASCII, 1 MiB after a longer one', logLines(1 << 20, '')],
  ['with accents, 2 MiB', logLines(2 << 20, ' café')],
];

test('MiB-sized texts mask and restore whole, sync and async, one after another on one instance', async () => {
  const anonymizer = new Anonymizer(ALL);
  for (const [name, input] of INPUTS) {
    assertWhole(anonymizer, input, anonymizer.anonymize(input), name);
    const results = await Promise.all([input, input, input].map((text) => anonymizer.anonymizeAsync(text)));
    // A sync call while async ones run on the thread pool takes its own buffers.
    const during = anonymizer.anonymizeAsync(input);
    assertWhole(anonymizer, input, anonymizer.anonymize(input), name);
    results.push(await during);
    for (const r of results) assertWhole(anonymizer, input, r, name);
    assert.equal(await anonymizer.deanonymizeAsync(results[0].anonymizedText, results[0].mapping), input);
    assert.equal(anonymizer.session().anonymizeText(input).replace(PLACEHOLDER, 'P'), results[0].anonymizedText.replace(PLACEHOLDER, 'P'), name);
  }
});

test('a large masked text outlives its instance, collections and later calls', () => {
  const child = spawnSync(process.execPath, ['--expose-gc', '-e', `
    const { Anonymizer } = require(${JSON.stringify(entry)});
    const text = (${logLines.toString()})(2 << 20, '');
    let kept = (() => new Anonymizer(['email']).anonymize(text))();
    const copy = Buffer.from(kept.anonymizedText, 'latin1').toString('latin1');
    for (let i = 0; i < 5; i++) { gc(); new Anonymizer(['email']).anonymize(text); }
    const again = new Anonymizer(['email']).deanonymize(kept.anonymizedText, kept.mapping);
    console.log(kept.anonymizedText === copy, again === text);
    kept = null;
    gc();
  `], { encoding: 'utf8', maxBuffer: 1 << 26 });
  assert.equal(child.status, 0, child.stderr);
  assert.equal(child.stdout, 'true true\n');
});
