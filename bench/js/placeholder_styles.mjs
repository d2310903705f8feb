#!/usr/bin/env node
// What the placeholder styles cost in throughput: anonymize and
// session.anonymizeText (a new session per call) on 1 MiB of prose, logs
// and value-dense text, each style with every built-in recognizer, all in
// this one process, in interleaved rounds so that drift on a shared
// machine falls on every style alike; the median call in MB/s and the
// median of its ratios to random placeholders' call in the same round. Beside it the tokens per placeholder of
// the placeholders each style made on that text. A style the library
// does not have yet is shown as not available. Prints a markdown section.
//
//   taskset -c 6 node --expose-gc bench/js/placeholder_styles.mjs [--out FILE] [--quick] [--rounds N]

import fs from 'node:fs';
import path from 'node:path';
import { performance } from 'node:perf_hooks';
import { fileURLToPath } from 'node:url';

import { STYLES, styleAnonymizer } from './placeholder_style_anonymizers.mjs';
import { MISSING_TOKENIZER, SHAPES, loadEncodings, meanTokens } from './placeholder_tokens.mjs';
import { median, megabytesPerSecond } from './timing.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const corpusDir = process.env.TEXTVEIL_BENCH_CORPUS || path.join(here, '../../build/bench/corpus');

const argv = process.argv.slice(2);
const option = (name) => (argv.includes(name) ? argv[argv.indexOf(name) + 1] : null);
const out = option('--out');
const rounds = Number(option('--rounds') ?? (argv.includes('--quick') ? 5 : 31));
const KINDS = ['prose', 'logs', 'dense'];
const CALLS = {
  anonymize: (anonymizer, text) => anonymizer.anonymize(text),
  'session.anonymizeText': (anonymizer, text) => anonymizer.session().anonymizeText(text),
};

const anonymizers = Object.fromEntries(STYLES.map((style) => [style, styleAnonymizer(style)]));
const available = STYLES.filter((style) => anonymizers[style]);
const encodings = await loadEncodings();

const labelOf = (placeholder) => placeholder.replace(/_(?:[0-9a-f]{32}|[1-9][0-9]*)$/, '');

// Every style must find what random finds: only the placeholders differ.
function checkSameEntities(kind, style, result, baseline) {
  const same =
    result.entities.length === baseline.entities.length &&
    result.entities.every((e, i) => e.start === baseline.entities[i].start && e.end === baseline.entities[i].end && e.entityType === baseline.entities[i].entityType) &&
    Object.keys(result.mapping).length === Object.keys(baseline.mapping).length;
  if (!same) throw new Error(`${kind}-1m: the ${style} style masked other values than random placeholders did`);
}

// The placeholders a style made on the text, or for a style the library
// lacks, random's recast in its shape.
function placeholdersOf(style, results) {
  if (results[style]) return Object.keys(results[style].mapping);
  const perLabel = new Map();
  return Object.keys(results.random.mapping).map((placeholder) => {
    const label = labelOf(placeholder);
    const n = (perLabel.get(label) ?? 0) + 1;
    perLabel.set(label, n);
    return SHAPES[style](label, n);
  });
}

function timeRounds(call, text) {
  const seconds = Object.fromEntries(available.map((style) => [style, []]));
  for (const style of available) call(anonymizers[style], text);
  for (let round = 0; round < rounds; round++) {
    for (let i = 0; i < available.length; i++) {
      const style = available[(round + i) % available.length];
      globalThis.gc?.();
      const start = performance.now();
      call(anonymizers[style], text);
      seconds[style].push((performance.now() - start) / 1000);
    }
  }
  // A style's ratio is the median of its rounds' ratios to random's call
  // in the same round, so that the pair shares the machine's state.
  return Object.fromEntries(
    available.map((style) => [
      style,
      { seconds: median(seconds[style]), ratio: median(seconds.random.map((random, round) => random / seconds[style][round])) },
    ]),
  );
}

const rows = [];
for (const kind of KINDS) {
  const file = path.join(corpusDir, `${kind}-1m.txt`);
  if (!fs.existsSync(file)) throw new Error(`${file} is missing: run \`node bench/corpus/generate.mjs --out ${corpusDir}\``);
  const text = fs.readFileSync(file, 'utf8');
  const bytes = Buffer.byteLength(text);
  const results = Object.fromEntries(available.map((style) => [style, anonymizers[style].anonymize(text)]));
  for (const style of available) checkSameEntities(kind, style, results[style], results.random);
  const speeds = Object.fromEntries(Object.entries(CALLS).map(([name, call]) => [name, timeRounds(call, text)]));
  for (const style of STYLES) {
    const placeholders = placeholdersOf(style, results);
    rows.push({
      kind,
      style,
      available: Boolean(anonymizers[style]),
      values: placeholders.length,
      tokens: encodings?.map(({ count }) => meanTokens(count, placeholders).mean) ?? null,
      calls: Object.fromEntries(
        Object.keys(CALLS).map((name) => [
          name,
          anonymizers[style] ? { mbps: megabytesPerSecond(bytes, speeds[name][style].seconds), ratio: speeds[name][style].ratio } : null,
        ]),
      ),
    });
  }
}

function pinnedTo() {
  const status = fs.existsSync('/proc/self/status') ? fs.readFileSync('/proc/self/status', 'utf8') : '';
  return status.match(/^Cpus_allowed_list:\s*(.*)$/m)?.[1] ?? 'unknown';
}

const cell = (call) => (call ? `${call.mbps.toFixed(1)} | ${call.ratio.toFixed(2)}×` : 'not available | —');
const tokensCell = (r) => {
  if (!r.tokens) return '—';
  return `${r.tokens.map((t) => t.toFixed(1)).join(' / ')}${r.available ? '' : ' (shape)'}`;
};
const lines = [
  '### Placeholder styles',
  '',
  `Throughput of each placeholder style on 1 MiB, every built-in recognizer, the median of ${rounds} interleaved rounds in one process (cores ${pinnedTo()}; \`bench/js/placeholder_styles.mjs\`); ÷ random is the median over the rounds of random's time over the style's in the same round (below 1: slower). Tokens per placeholder: the mean over the distinct values the style masked in that text, ${encodings ? 'o200k_base / cl100k_base' : MISSING_TOKENIZER}; "(shape)": a style this build does not have yet, shown from its known shape.`,
  '',
  `| corpus | style | ${Object.keys(CALLS).map((name) => `${name} MB/s | ÷ random`).join(' | ')} | distinct values | tokens per placeholder |`,
  `|---|---|${Object.keys(CALLS).map(() => '---:|---:|').join('')}---:|---:|`,
  ...rows.map((r) => `| ${r.kind} | ${r.style} | ${Object.values(r.calls).map(cell).join(' | ')} | ${r.values.toLocaleString('en-US')} | ${tokensCell(r)} |`),
  '',
];
const section = lines.join('\n');
if (out) fs.writeFileSync(out, section);
console.log(section);
