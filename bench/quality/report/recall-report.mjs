// The recall tables: per kind the share of values masked fully, partly and
// not at all by each constructor, against createAnonymizer's targets; the
// same per context; entities that ran past a value; failing samples.
import { CONTEXTS } from '../contexts.mjs';
import { FULL_TARGETS, URL_DELIMITED_CONTEXTS, percent, recallVerdict, urlOverruns, zeroVerdict } from '../targets.mjs';
import { NONE, fixed, table, verdict } from './table.mjs';

const NAMES = ['new Anonymizer', 'createAnonymizer'];
const shares = (t) => (t ? `${fixed(percent(t.full, t.total))} / ${fixed(percent(t.partial, t.total))} / ${fixed(percent(t.missed, t.total))}` : NONE);

// A kind that createAnonymizer refused fails its target.
function summary(rows, recognizersPresent) {
  const body = rows.map((r) => {
    const [exact, recognizers] = r.cells;
    const judged = r.kind === 'phone' ? `${r.values} (${r.rejected} not in plan, left out)` : String(r.values);
    const pass = recognizersPresent && !recognizers ? false : recallVerdict(r.kind, recognizers);
    return [r.kind, judged, r.samples, shares(exact), shares(recognizers), `≥ ${FULL_TARGETS[r.kind]} % full, 0 % partial`, verdict(pass)];
  });
  return table(['kind', 'values', 'samples', `${NAMES[0]} % full / partial / missed`, `${NAMES[1]} % full / partial / missed`, 'target', ''], body);
}

// Full share per context; a partial count follows where there is one.
function perContext(rows, index) {
  const contexts = Object.keys(CONTEXTS);
  const body = rows
    .filter((r) => r.cells[index])
    .map((r) => [r.kind, ...contexts.map((c) => {
      const counts = r.cells[index].byContext[c];
      const total = counts.full + counts.partial + counts.missed;
      return `${fixed(percent(counts.full, total), 0)}${counts.partial ? ` (${counts.partial} p)` : ''}`;
    })]);
  return body.length === 0 ? null : table(['kind', ...contexts], body);
}

function overruns(rows, columns) {
  const contexts = Object.keys(CONTEXTS);
  const body = [];
  for (const r of rows) {
    r.cells.forEach((t, i) => {
      if (!t) return;
      const counts = contexts.map((c) => t.overrunByContext[c] ?? 0);
      if (r.kind === 'url' || counts.some((n) => n > 0)) body.push([r.kind, columns[i], ...counts]);
    });
  }
  return table(['kind', 'constructor', ...contexts], body);
}

// The variants of each kind least often masked fully, worst first.
function worstVariants(rows, show) {
  const out = [];
  for (const r of rows) {
    r.cells.forEach((t, i) => {
      if (!t) return;
      const failing = Object.entries(t.byVariant)
        .map(([variant, c]) => ({ variant, full: percent(c.full, c.full + c.partial + c.missed), partial: c.partial }))
        .filter((v) => v.full < 100)
        .sort((a, b) => a.full - b.full || (a.variant < b.variant ? -1 : 1))
        .slice(0, show);
      if (failing.length) out.push(`- ${r.kind}, ${NAMES[i]}: ${failing.map((v) => `${v.variant} ${fixed(v.full, 0)} %${v.partial ? ` (${v.partial} p)` : ''}`).join('; ')}`);
    });
  }
  return out.length ? out.join('\n') : 'none';
}

function examples(rows, show) {
  const out = [];
  for (const r of rows) {
    r.cells.forEach((t, i) => {
      if (!t) return;
      for (const outcome of ['partial', 'missed']) {
        for (const e of t.examples[outcome].slice(0, show)) {
          const found = e.entities.map((x) => `${JSON.stringify(x.value)} (${x.entityType})`).join(', ') || 'nothing';
          out.push(`- ${r.kind}, ${NAMES[i]}, ${outcome}: [${e.variant}${e.locale ? `, ${e.locale}` : ''}, ${e.context}] ${JSON.stringify(e.text)} → ${found}`);
        }
      }
    });
  }
  return out.length ? out.join('\n') : 'none';
}

export function renderRecall(rows, { show, recognizersPresent }) {
  const url = rows.find((r) => r.kind === 'url');
  const recognizersUrl = url?.cells[1] ?? null;
  const delimiterRuns = recognizersUrl ? urlOverruns(recognizersUrl) : null;
  const parts = [
    '## Values found',
    'Each value in each of the contexts; full: every byte of it masked, partial: some bytes masked and some left in the clear, missed: none masked. Phones are judged only where libphonenumber-js finds the number valid in its own locale\'s plan, with no trunk 0 left after +CC.',
    summary(rows, recognizersPresent),
    `URLs run past a ${URL_DELIMITED_CONTEXTS.join('/')} delimiter: ${NAMES[0]} ${urlOverruns(url?.cells[0])}, ${NAMES[1]} ${delimiterRuns ?? NONE} (target 0) ${verdict(zeroVerdict(delimiterRuns))}`,
  ];
  NAMES.forEach((name, i) => {
    const t = perContext(rows, i);
    if (t) parts.push(`### ${name}: % full per context ("p": partial samples)`, t);
  });
  parts.push('### Entities that ran past the value\'s end, per context', overruns(rows, NAMES));
  if (show > 0) {
    parts.push(`### Variants least often masked fully (up to ${show} per kind; % full)`, worstVariants(rows, show));
    parts.push(`### Samples not fully masked (up to ${show} per kind and outcome)`, examples(rows, show));
  }
  return parts.join('\n\n');
}
