// The speed table: detection throughput of both constructors on one
// pinned core and their ratio, against the target.
import { SPEED_RATIO, speedVerdict } from '../targets.mjs';
import { NONE, fixed, table, verdict } from './table.mjs';

export function renderSpeed(result) {
  if (result.error) return `## Speed\n\nnot measured: ${result.error}`;
  const body = result.rows.map((r) => {
    const [exact, recognizers] = r.cells;
    const ratio = recognizers ? recognizers.mbPerSecond / exact.mbPerSecond : null;
    return [r.corpus, fixed(r.bytes / 2 ** 20, 1), fixed(exact.mbPerSecond), recognizers ? fixed(recognizers.mbPerSecond) : NONE, ratio === null ? NONE : fixed(ratio, 2), `≥ ${SPEED_RATIO}`, verdict(speedVerdict(ratio))];
  });
  return [
    '## Speed',
    `anonymize() on the bench corpora, best of ${result.runs} calls after a warm-up, ${result.pinned}; MB = 10^6 bytes. These figures vary from run to run.`,
    table(['corpus', 'MiB', 'new Anonymizer MB/s', 'createAnonymizer MB/s', 'ratio', 'target', ''], body),
  ].join('\n\n');
}
