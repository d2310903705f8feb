#!/usr/bin/env node
// Writes the benchmark corpora: the same bytes for a given seed on every
// machine, so that figures from different runs describe the same input.
//
//   node bench/corpus/generate.mjs [--out DIR] [--large] [--seed N]
//
// Each kind is generated once at its largest size and every smaller file is
// a prefix of it, cut at a space or newline so no entity is split.

import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { ADVERSARIAL } from './adversarial.mjs';
import { makeDense } from './dense.mjs';
import { makeLogs } from './logs.mjs';
import { makeMixed } from './mixed.mjs';
import { makeNamePool } from './names.mjs';
import { makeProse } from './prose.mjs';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

export const SIZES = { '1k': 1 << 10, '64k': 1 << 16, '1m': 1 << 20, '8m': 8 << 20, '64m': 64 << 20 };
// The scaling table's inputs, at every size whatever --large says: ordinary
// text, logs with many distinct values, and value-dense text.
export const SCALING_KINDS = ['prose', 'logs', 'dense'];
export const SCALING_SIZES = { '1m': 1 << 20, '4m': 4 << 20, '16m': 16 << 20, '64m': 64 << 20 };
export const DENY_LIST_LENGTHS = [10, 1000, 10000];
export const DEFAULT_SEED = 20240517;
export const DEFAULT_OUT = path.join(repoRoot, 'build/bench/corpus');

function parseArgs(argv) {
  const args = { out: DEFAULT_OUT, large: false, seed: DEFAULT_SEED };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (a === '--large') args.large = true;
    else if (a === '--out') args.out = path.resolve(argv[++i]);
    else if (a === '--seed') args.seed = Number(argv[++i]);
    else throw new Error(`unknown argument ${a}; usage: generate.mjs [--out DIR] [--large] [--seed N]`);
  }
  if (!Number.isInteger(args.seed)) throw new Error('--seed takes an integer');
  return args;
}

// The longest prefix of at most `limit` bytes that ends before a space or a
// newline (both are always character boundaries in UTF-8).
function prefixAtBreak(buffer, limit) {
  if (buffer.length <= limit) return buffer;
  for (let i = limit; i > 0; i--) {
    const b = buffer[i];
    if (b === 0x20 || b === 0x0a) return buffer.subarray(0, i);
  }
  throw new Error('no space or newline to cut at');
}

// Adversarial inputs are runs without spaces: they are cut on a character
// boundary instead, which for their ASCII content is any byte.
function prefixAtCharacter(buffer, limit) {
  let end = Math.min(limit, buffer.length);
  while (end > 0 && end < buffer.length && (buffer[end] & 0xc0) === 0x80) end--;
  return buffer.subarray(0, end);
}

function writePrefixes(outDir, kind, whole, sizes, cut) {
  for (const [label, bytes] of sizes) {
    const file = path.join(outDir, `${kind}-${label}.txt`);
    fs.writeFileSync(file, cut(whole, bytes));
  }
}

export function generate({ out, large, seed }) {
  const sizes = Object.entries(SIZES).filter(([label]) => large || label !== '64m');
  const largest = sizes[sizes.length - 1][1];
  fs.mkdirSync(out, { recursive: true });

  const names = makeNamePool(seed);
  const kinds = [
    ['prose', makeProse],
    ['logs', makeLogs],
    ['mixed', makeMixed],
  ];
  const scalingSizes = Object.entries(SCALING_SIZES);
  const scalingLargest = Math.max(...Object.values(SCALING_SIZES));
  [...kinds, ['dense', makeDense]].forEach(([kind, make], i) => {
    const scaled = SCALING_KINDS.includes(kind);
    const ordinary = kind !== 'dense';
    // A little more than the largest size, so the cut finds a break.
    const whole = Buffer.from(make(seed + i + 1, Math.max(ordinary ? largest : 0, scaled ? scalingLargest : 0) + 4096, names), 'utf8');
    const wanted = new Map([...(ordinary ? sizes : []), ...(scaled ? scalingSizes : [])]);
    writePrefixes(out, kind, whole, [...wanted], prefixAtBreak);
  });
  for (const [name, make] of Object.entries(ADVERSARIAL)) {
    const whole = Buffer.from(make(largest), 'utf8');
    writePrefixes(out, `adv-${name}`, whole, sizes, prefixAtCharacter);
  }
  for (const length of DENY_LIST_LENGTHS) {
    fs.writeFileSync(path.join(out, `deny-${length}.txt`), names.slice(0, length).join('\n') + '\n');
  }
  fs.writeFileSync(
    path.join(out, 'manifest.json'),
    JSON.stringify({ seed, sizes: Object.fromEntries(sizes), scaling: { kinds: SCALING_KINDS, sizes: SCALING_SIZES }, adversarial: Object.keys(ADVERSARIAL) }, null, 2) + '\n',
  );
  return out;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  try {
    const args = parseArgs(process.argv.slice(2));
    const started = Date.now();
    const out = generate(args);
    console.log(`corpora written to ${path.relative(process.cwd(), out) || '.'} in ${Date.now() - started} ms`);
  } catch (error) {
    console.error(`generate.mjs: ${error.message}`);
    process.exit(2);
  }
}
