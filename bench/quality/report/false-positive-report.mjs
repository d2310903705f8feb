// The false-positive tables: detections per MiB of text without personal
// data, per entity type and per segment, and the planted look-alikes that
// were masked.
import { FALSE_POSITIVE_FACTOR, FALSE_POSITIVE_TYPES, falsePositiveVerdict, zeroVerdict } from '../targets.mjs';
import { NONE, fixed, table, verdict } from './table.mjs';

const MIB = 1 << 20;
const NAMES = ['new Anonymizer', 'createAnonymizer'];

function perType(result) {
  const mib = result.bytes / MIB;
  const types = [...new Set(result.cells.flatMap((c) => (c ? Object.keys(c.byType) : [])).concat(FALSE_POSITIVE_TYPES))].sort();
  const rate = (cell, type) => (cell ? (cell.byType[type] ?? 0) / mib : null);
  const body = types.map((type) => {
    const [exact, recognizers] = result.cells.map((c) => rate(c, type));
    const target = FALSE_POSITIVE_TYPES.includes(type) ? `≤ ${fixed(exact * FALSE_POSITIVE_FACTOR, 2)}` : '';
    return [type, fixed(exact, 2), recognizers === null ? NONE : fixed(recognizers, 2), target, verdict(falsePositiveVerdict(type, exact, recognizers))];
  });
  return table(['entity type', `${NAMES[0]} per MiB`, `${NAMES[1]} per MiB`, 'target', ''], body);
}

function perSegment(result) {
  const body = result.segments.map((s) => [
    s.segment + (s.judged ? ' (number types only)' : ''),
    fixed(s.bytes / MIB, 2),
    ...result.cells.map((c) => (c ? String(c.bySegment[s.segment]) : NONE)),
  ]);
  return table(['segment', 'MiB', `${NAMES[0]} found`, `${NAMES[1]} found`], body);
}

function traps(result) {
  const kinds = Object.keys(result.cells[0].trapsMasked);
  const body = kinds.map((kind) => {
    const [exact, recognizers] = result.cells.map((c) => c?.trapsMasked[kind] ?? null);
    return [kind, exact.planted, exact.masked, recognizers ? recognizers.masked : NONE, '0', verdict(zeroVerdict(recognizers ? recognizers.masked : null))];
  });
  return table(['look-alike', 'planted', `${NAMES[0]} masked`, `${NAMES[1]} masked`, 'target', ''], body);
}

function examples(result, show) {
  const out = [];
  result.cells.forEach((c, i) => {
    if (!c) return;
    for (const [type, list] of Object.entries(c.examples)) {
      for (const e of list.slice(0, show)) out.push(`- ${type}, ${NAMES[i]}, ${e.segment}: ${JSON.stringify(e.value)} in …${e.around}…`);
    }
  });
  return out.length ? out.join('\n') : 'none';
}

export function renderFalsePositives(result, { show }) {
  const parts = [
    '## False positives',
    `${fixed(result.bytes / MIB, 2)} MiB of generated text with no personal data; every entity found in it is counted.`,
    perType(result),
    perSegment(result),
    '### Planted look-alikes masked (any byte of them)',
    traps(result),
  ];
  if (show > 0) parts.push(`### Found where there is nothing (up to ${show} per type)`, examples(result, show));
  return parts.join('\n\n');
}

// Real text read off this machine: its addresses and links are real, so
// only number types are counted.
export function renderSystemCorpus(result) {
  if (result.sources.length === 0) return '## Text on this machine\n\nnone found';
  const mib = result.bytes / MIB;
  const types = [...new Set(result.cells.flatMap((c) => (c ? Object.keys(c.byType) : [])))].sort();
  const body = types.map((type) => [type, ...result.cells.map((c) => (c ? fixed((c.byType[type] ?? 0) / mib, 2) : NONE))]);
  return [
    '## Text on this machine (number types per MiB)',
    `${fixed(mib, 2)} MiB from ${result.sources.map((s) => `${s.files} files under ${s.where}`).join(' and ')}.`,
    body.length ? table(['entity type', `${NAMES[0]} per MiB`, `${NAMES[1]} per MiB`], body) : 'nothing found',
  ].join('\n\n');
}
