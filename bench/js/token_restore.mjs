#!/usr/bin/env node
// What the token rule costs against the plain rule's one pass: a 1 MiB
// text of prose with numbered placeholders (one in every ~60 bytes) and
// the same with random ones, restored by new Restorer(mapping) and by
// { placeholders: 'numbered' } and { tolerant: true }, whole and in pieces
// of 64 bytes; the ways timed in turns, so the machine's load falls on
// all alike. Pin it to a core:
// `taskset -c 7 node --expose-gc bench/js/token_restore.mjs`.

import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

import { bestOf } from './timing.mjs';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const { Restorer } = createRequire(import.meta.url)(repoRoot);

const MIB = 1 << 20;
const ROUNDS = process.argv.includes('--quick') ? 3 : 11;
const LABELS = ['EMAIL', 'PHONE_NUMBER', 'PERSON', 'URL'];

// Placeholders from `keyOf(label, n)` among words, until 1 MiB.
function fixture(keyOf) {
  const mapping = {};
  const words = ['the', 'report', 'was', 'sent', 'to', 'and', 'copied', 'for', 'review,', 'today.'];
  let text = '';
  let i = 0;
  while (text.length < MIB) {
    const label = LABELS[i % LABELS.length];
    const key = keyOf(label, 1 + (i % 500));
    mapping[key] = `value ${i % 500} of ${label.toLowerCase()}`;
    text += `${words[i % 10]} ${words[(i * 7) % 10]} ${words[(i * 3) % 10]} ${key} ${words[(i * 5) % 10]} `;
    i += 1;
  }
  return { text: text.slice(0, MIB), mapping };
}

const hex = (label, n) => `${label}_${n.toString(16).padStart(32, '0').replace(/0/g, 'a').slice(0, 32)}`;
const fixtures = [
  ['numbered placeholders', fixture((label, n) => `${label}_${n}`)],
  ['random placeholders', fixture(hex)],
];

function inPieces(restorer, text) {
  let out = '';
  for (let at = 0; at < text.length; at += 64) out += restorer.write(text.slice(at, at + 64));
  return out + restorer.end();
}

for (const [name, { text, mapping }] of fixtures) {
  const ways = [
    ['plain', new Restorer(mapping)],
    ['numbered', new Restorer(mapping, { placeholders: 'numbered' })],
    ['tolerant', new Restorer(mapping, { placeholders: name.startsWith('numbered') ? 'numbered' : 'random', tolerant: true })],
  ];
  const best = new Map(ways.map(([way]) => [way, { whole: Infinity, pieces: Infinity }]));
  for (let round = 0; round < ROUNDS; round++) {
    for (const [way, restorer] of ways) {
      const b = best.get(way);
      b.whole = Math.min(b.whole, bestOf(1, () => restorer.restore(text)));
      b.pieces = Math.min(b.pieces, bestOf(1, () => inPieces(restorer, text)));
    }
  }
  const plain = best.get('plain');
  console.log(`${name}: 1 MiB, ${Object.keys(mapping).length} keys`);
  for (const [way] of ways) {
    const b = best.get(way);
    console.log(`  ${way.padEnd(9)} whole ${b.whole.toFixed(2)} ms (${(b.whole / plain.whole).toFixed(2)}x plain)` +
      `  pieces of 64 ${b.pieces.toFixed(2)} ms (${(b.pieces / plain.pieces).toFixed(2)}x plain)`);
  }
}
