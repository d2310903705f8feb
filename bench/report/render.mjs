// The markdown report of one benchmark run: throughput per corpus for ours
// and every peer with the ratio to ours, scaling, deny lists, memory, match
// counts against the peers, and the targets with what was measured.

import { createRequire } from 'node:module';

import { ADVERSARIAL } from '../corpus/adversarial.mjs';
import { collectResults, series, sizeBytes, worstDoubling } from './results.mjs';

const KINDS = ['prose', 'logs', 'mixed'];
const ADVERSARIAL_INPUTS = Object.keys(ADVERSARIAL);
// [name, kind] of each built-in type, from the engine's table.
const PATTERNS = createRequire(import.meta.url)('../../lib/builtin-types.js').builtinTypes.map((row) => [row.name, row.kind]);
const DENY = [10, 1000, 10000];

function num(x) {
  if (x === null || x === undefined || !Number.isFinite(x)) return '—';
  if (x >= 100) return Math.round(x).toLocaleString('en-US');
  if (x >= 10) return x.toFixed(1);
  if (x >= 1) return x.toFixed(2);
  return x.toPrecision(2);
}
const times = (x) => (Number.isFinite(x) ? `${num(x)}×` : '—');
const kib = (bytes) => (bytes >= 1 << 20 ? `${bytes / (1 << 20)} MiB` : `${bytes / 1024} KiB`);
const row = (cells) => `| ${cells.join(' | ')} |`;
const header = (cells) => [row(cells), row(cells.map(() => '---'))];

// MB/s per corpus of each row, and after it the throughput of each of
// `ours` ([column label, prefix]) over the row's: how many times faster.
function throughputTable(results, rows, ours) {
  const get = (prefix, kind) => results.byName.get(prefix.replace('{k}', kind));
  const lines = header(['engine', ...KINDS.flatMap((k) => [`${k} MB/s`, ...ours.map(([label]) => `${label} ÷ it`)])]);
  for (const [label, prefix] of rows) {
    if (!KINDS.some((k) => get(prefix, k))) continue;
    const cells = [label];
    for (const k of KINDS) {
      const r = get(prefix, k);
      cells.push(r ? (r.error ? 'error' : num(r.mbPerSecond)) : '—');
      for (const [, ourPrefix] of ours) {
        const our = get(ourPrefix, k);
        cells.push(prefix === ourPrefix || !r || r.error || !our ? '' : times(our.mbPerSecond / r.mbPerSecond));
      }
    }
    lines.push(row(cells));
  }
  return lines;
}

function sizesTable(results, sizes) {
  const lines = header(['call', ...sizes.map((s) => kib(sizeBytes(s)))]);
  const rows = [
    ...KINDS.map((k) => [`detect, all six (C++), ${k}`, `textveil/all/${k}`]),
    ...KINDS.map((k) => [`anonymize (JS), ${k}`, `js:textveil/anonymize/${k}`]),
  ];
  for (const [label, prefix] of rows) {
    lines.push(row([label, ...sizes.map((s) => num(results.byName.get(`${prefix}/${s}`)?.mbPerSecond))]));
  }
  return lines;
}

function denyTable(results) {
  const rows = [
    ['detect, terms only (C++)', (n) => `textveil/deny-${n}/prose/1m`],
    ['detect, all six + terms (C++)', (n) => `textveil/all+deny-${n}/prose/1m`],
    ['anonymizeWithCustom (JS)', (n) => `js:textveil/anonymizeWithCustom-deny-${n}/prose/1m`],
  ];
  const lines = header(['call', ...DENY.map((n) => `${n.toLocaleString('en-US')} terms`)]);
  for (const [label, name] of rows) {
    const base = results.byName.get(name(10));
    lines.push(row([label, ...DENY.map((n) => {
      const r = results.byName.get(name(n));
      return r ? `${num(r.seconds * 1e3)} ms (${times(r.seconds / base.seconds)})` : '—';
    })]));
  }
  return lines;
}

function scalingCell(points, fromBytes) {
  const w = worstDoubling(points, fromBytes);
  return w ? `${num(w.ratio)} (${kib(w.from)}→${kib(w.to)})` : '—';
}

function scalingTable(results) {
  const engines = [
    ['textveil detect (C++)', (i) => `textveil/all/${i}`, 256 << 10],
    ['textveil anonymize (JS)', (i) => `js:textveil/anonymize/${i}`, 256 << 10],
    ['PCRE2', (i) => `pcre2/all/${i}`, 0],
    ['Rust regex', (i) => `rust-regex/all/${i}`, 0],
    ['RE2', (i) => `re2/all/${i}`, 0],
    ['Hyperscan', (i) => `hyperscan/all/${i}`, 0],
    ['V8 exact', (i) => `js:v8-exact/anonymize/${i}`, 0],
    ['V8 naive', (i) => `js:v8-naive/anonymize/${i}`, 0],
  ].filter(([, name]) => series(results, name('adv-digit-run')).length > 1 || series(results, name('prose')).length > 1);
  const lines = header(['input', ...engines.map(([label]) => label)]);
  const inputs = [...ADVERSARIAL_INPUTS.map((a) => `adv-${a}`), ...KINDS];
  for (const input of inputs) {
    lines.push(row([input, ...engines.map(([, name, from]) => {
      const floor = KINDS.includes(input) ? 64 << 10 : from;
      return scalingCell(series(results, name(input)), floor);
    })]));
  }
  const withTerm = series(results, 'textveil/all+ref/adv-term-into-card');
  if (withTerm.length > 1) {
    lines.push(row(['adv-term-into-card, with the term "Ref 4111"', scalingCell(withTerm, 256 << 10),
      ...engines.slice(1).map(() => '—')]));
  }
  return lines;
}

function memoryTable(results) {
  const lines = header(['corpus', 'input', 'peak beyond the process before the call', '× input']);
  for (const m of results.memory) {
    lines.push(row([m.kind, `${num(m.bytes / 1e6)} MB`, `${num((m.peak - m.baseline) / 1e6)} MB${m.peakReset ? '' : ' (upper bound)'}`, times(m.ratio)]));
  }
  return lines;
}

// A peer's find-all count of one pattern on one 1 MiB corpus.
const peerCount = (results, peer, option, counter, kind) =>
  results.byName.get(`${peer}/${option}/${kind}/1m`)?.counts[counter] ?? results.byName.get(`${peer}/all/${kind}/1m`)?.counts[counter];

// The Rust crate against PCRE2, pattern by pattern: the two Unicode-aware peers.
function rustAgainstPcre2(results) {
  let compared = 0;
  const differing = [];
  for (const k of KINDS) {
    for (const [option, counter] of PATTERNS) {
      const rust = peerCount(results, 'rust-regex', option, counter, k);
      const pcre2 = peerCount(results, 'pcre2', option, counter, k);
      if (rust === undefined || pcre2 === undefined) continue;
      compared++;
      if (rust !== pcre2) differing.push(`${k} ${option} (Rust ${num(rust)}, PCRE2 ${num(pcre2)})`);
    }
  }
  if (compared === 0) return [];
  const agreeing = `- the Rust regex crate against PCRE2: the same count on ${compared - differing.length} of ${compared} pattern × corpus pairs`;
  return [differing.length ? `${agreeing}; different on ${differing.join(', ')}` : agreeing];
}

// Ours (each type alone) against each peer's find-all count; rows where all agree are summed up in one line.
function countsSection(results) {
  const peers = [['PCRE2', 'pcre2'], ['Rust regex', 'rust-regex'], ['RE2', 're2'], ['Hyperscan', 'hyperscan']];
  const lines = header(['corpus', 'pattern', 'ours', ...peers.map(([l]) => l)]);
  let agreeing = 0;
  for (const k of KINDS) {
    for (const [option, counter] of PATTERNS) {
      const ours = results.byName.get(`textveil/${option}/${k}/1m`)?.counts[counter];
      if (ours === undefined) continue;
      const theirs = peers.map(([, p]) => peerCount(results, p, option, counter, k));
      if (theirs.every((t) => t === undefined || t === ours)) {
        agreeing++;
        continue;
      }
      lines.push(row([k, option, num(ours), ...theirs.map((t) => (t === undefined ? '—' : t === ours ? '=' : num(t)))]));
    }
  }
  const out = lines.length > 2 ? lines : [];
  out.push('', `Every peer agrees with ours on the other ${agreeing} of ${KINDS.length * PATTERNS.length} pattern × corpus counts.`);
  out.push(...rustAgainstPcre2(results));
  for (const [kind, a] of Object.entries(results.agreement)) {
    out.push(`- all six types after overlaps, ${kind} 1 MiB, against V8 exact (type, value, UTF-8 offsets): ${a.same ? 'identical' : `**different**: ours only ${a.onlyOurs.join('; ') || '—'}; V8 only ${a.onlyTheirs.join('; ') || '—'}`}`);
  }
  return out;
}

function targets(results) {
  const mb = (name) => results.byName.get(name)?.mbPerSecond;
  const minOver = (f) => Math.min(...KINDS.map(f).filter(Number.isFinite));
  const list = [];
  const add = (text, value, ok, shown = times(value)) => list.push(`- ${Number.isFinite(value) ? (ok ? 'holds' : '**gap**') : 'not measured'}: ${text}: ${Number.isFinite(value) ? shown : '—'}`);
  for (const [label, peer, want] of [['PCRE2-JIT', 'pcre2', 10], ['RE2', 're2', 3], ['Hyperscan', 'hyperscan', 2]]) {
    const worst = minOver((k) => mb(`textveil/all/${k}/1m`) / mb(`${peer}/all/${k}/1m`));
    add(`detection at least ${want}× ${label} on every corpus (worst corpus)`, worst, worst >= want);
  }
  const ofMemcpy = mb('textveil/all/prose/1m') / mb('memcpy/-/prose/1m');
  add('detection on prose at least 1/20 of memcpy', ofMemcpy, ofMemcpy >= 0.05, `1/${num(1 / ofMemcpy)}`);
  for (const [label, peer, want] of [['V8 exact', 'js:v8-exact/anonymize', 10]]) {
    const worst = minOver((k) => mb(`js:textveil/anonymize/${k}/1m`) / mb(`${peer}/${k}/1m`));
    add(`anonymize of 1 MB at least ${want}× ${label} (worst corpus)`, worst, worst >= want);
  }
  for (const [label, name] of [['C++ detect', (n) => `textveil/all+deny-${n}/prose/1m`], ['JS anonymizeWithCustom', (n) => `js:textveil/anonymizeWithCustom-deny-${n}/prose/1m`]]) {
    const ratio = results.byName.get(name(10000))?.seconds / results.byName.get(name(10))?.seconds;
    add(`10,000 terms cost at most 2× 10 terms (${label})`, ratio, ratio <= 2);
  }
  let worst = -Infinity;
  for (const input of [...ADVERSARIAL_INPUTS.map((a) => `adv-${a}`), ...KINDS]) {
    for (const prefix of [`textveil/all/${input}`, `js:textveil/anonymize/${input}`]) {
      const w = worstDoubling(series(results, prefix), KINDS.includes(input) ? 64 << 10 : 256 << 10);
      if (w) worst = Math.max(worst, w.ratio);
    }
  }
  add('every adversarial input and corpus: doubling the size at most 2.3× the time (worst, ours)', worst, worst <= 2.3, num(worst));
  const peak = Math.max(...results.memory.map((m) => m.ratio));
  const bytes = results.memory[0]?.bytes ?? 0;
  add(`peak memory of a large call at most 4× its input (measured at ${num(bytes / 1e6)} MB)`, peak, peak <= 4);
  return list;
}

export function renderReport({ cpp, js, machine, command, missing, notes = [], seconds }) {
  const results = collectResults(cpp, js);
  const has64m = results.byName.has('textveil/all/prose/64m');
  const out = [];
  out.push('## textveil benchmarks', '');
  out.push(`Machine: ${machine.cpu}, ${machine.cores} cores, ${machine.memoryGiB} GiB; ${machine.os}; Node ${machine.node}; ${machine.compiler}.`);
  out.push(`Command: \`${command}\` (${Math.round(seconds)} s in all). MB = 10^6 bytes of UTF-8 input; C++ figures use CPU time, JavaScript ones wall time.`, '');

  const rustVersion = results.context.rust_regex ? ` ${results.context.rust_regex}` : '';
  out.push('### Detection, all six types, 1 MiB corpora (C++)', '');
  out.push(...throughputTable(results, [
    ['textveil', 'textveil/all/{k}/1m'],
    ['PCRE2-JIT, UTF + UCP', 'pcre2/all/{k}/1m'],
    [`Rust regex crate${rustVersion} (Unicode \\b \\d \\s, its default)`, 'rust-regex/all/{k}/1m'],
    ['RE2 (ASCII \\b \\d \\s: inexact)', 're2/all/{k}/1m'],
    ['Hyperscan, one database, SOM leftmost (ASCII: inexact)', 'hyperscan/all/{k}/1m'],
    ['memchr (reads every byte)', 'memchr/-/{k}/1m'],
    ['memcpy', 'memcpy/-/{k}/1m'],
  ], [['ours', 'textveil/all/{k}/1m']]), '');
  out.push('PCRE2, the Rust crate and RE2 make one find-all pass per pattern, like ours; Hyperscan scans once for all six and reports every match end. The Rust crate\'s fast engine, a lazy DFA, gives up at the first non-ASCII byte when a pattern holds a Unicode \\b and leaves the search to its slower engines (the crate\'s PERFORMANCE.md, as of 1.7), hence its mixed-script figure.', '');

  out.push('### Whole calls from JavaScript against bare matching, 1 MiB corpora', '');
  out.push(...throughputTable(results, [
    ['textveil anonymize (all six types, result objects included)', 'js:textveil/anonymize/{k}/1m'],
    ['textveil deanonymize (of that output)', 'js:textveil/deanonymize/{k}/1m'],
    [`Rust regex crate${rustVersion}, bare matching (find-all count per pattern)`, 'rust-regex/all/{k}/1m'],
    ['PCRE2-JIT, UTF + UCP, bare matching (find-all count per pattern)', 'pcre2/all/{k}/1m'],
    ['V8 RegExp, Unicode-exact patterns, same masking', 'js:v8-exact/anonymize/{k}/1m'],
    ['V8 RegExp, naive ASCII patterns, same masking', 'js:v8-naive/anonymize/{k}/1m'],
  ], [['anonymize', 'js:textveil/anonymize/{k}/1m'], ['deanonymize', 'js:textveil/deanonymize/{k}/1m']]), '');
  out.push('Ours and V8 are whole calls from JavaScript (wall time); the Rust crate and PCRE2 only find the matches, one pass per pattern, and build nothing (CPU time of one thread, in their own programs). "÷ it" is our throughput over the row\'s, all from this run.', '');

  out.push('### Throughput by size (MB/s)', '');
  out.push(...sizesTable(results, has64m ? ['1k', '64k', '1m', '8m', '64m'] : ['1k', '64k', '1m', '8m']), '');

  out.push('### Deny lists on prose, 1 MiB (time, and × the 10-term time)', '');
  out.push(...denyTable(results), '');
  const denyDoubling = [['C++ detect', 'textveil/all+deny-10000/prose'], ['JS anonymizeWithCustom', 'js:textveil/anonymizeWithCustom-deny-10000/prose']]
    .map(([label, prefix]) => `${label} ${scalingCell(series(results, prefix), 1 << 20)}`);
  out.push(`10,000 terms as the text doubles from 1 MiB (worst time ratio per doubling): ${denyDoubling.join('; ')}.`, '');

  out.push('### Scaling: worst time ratio per doubling of the input (2 is linear, 4 quadratic)', '');
  out.push(...scalingTable(results), '');
  out.push('Ours from 256 KiB up to 8 MiB (C++) or 2 MiB (JS); C++ peers 16 to 256 KiB; JavaScript peers from 4 KiB until a call takes over 0.25 s. Corpora: ours 64 KiB to 8 MiB, peers 64 KiB to 1 MiB.', '');

  out.push('### Peak resident memory of one anonymize call (JS, fresh process)', '');
  out.push(...memoryTable(results), '');

  out.push('### Match counts, 1 MiB corpora: ours (each type alone) against the peers', '');
  out.push(...countsSection(results), '');
  out.push('RE2 and Hyperscan use ASCII \\b, \\d and \\s, so they differ from ours in the mixed-script corpus by design; PCRE2 with UCP counts letters and digits but not marks as word characters. The Rust regex crate is Unicode-aware by default: \\d is Nd, \\s White_Space and a word character Alphabetic, a mark, Nd, Pc or a joiner, the classes ours uses, from its own Unicode tables.', '');

  out.push('### Targets', '');
  out.push(...targets(results), '');

  const allNotes = [...notes, ...results.notes, ...missing.map((m) => `${m} was not found, so its peer is missing from this run`)];
  if (allNotes.length) out.push('### Notes', '', ...allNotes.map((n) => `- ${n}`), '');
  return out.join('\n');
}
