// Markdown tables with columns padded to their widest cell, and the
// figure formats the report shares.

export function table(header, rows) {
  const widths = header.map((h, i) => Math.max([...h].length, ...rows.map((r) => [...String(r[i])].length)));
  const line = (cells) => `| ${cells.map((c, i) => String(c).padEnd(widths[i])).join(' | ')} |`;
  return [line(header), `|${widths.map((w) => '-'.repeat(w + 2)).join('|')}|`, ...rows.map(line)].join('\n');
}

export const NONE = '—';
export const fixed = (n, digits = 1) => n.toFixed(digits);
export const verdict = (pass) => (pass === null ? '' : pass ? 'pass' : 'FAIL');
export const columnName = (column, fallback) => column?.name ?? fallback;
