// Runs every sample through each constructor that covers its kind and
// tallies the judge's outcomes per kind, context and variant, the entities that
// ran past the value's end, and a few failing samples for tuning, each of
// another variant of the value.
import { OUTCOMES, judgeValue } from './judge.mjs';

const emptyCounts = () => Object.fromEntries(OUTCOMES.map((o) => [o, 0]));

function tallySamples(anonymizer, samples, examplesWanted) {
  const tally = { ...emptyCounts(), total: 0, byContext: {}, byVariant: {}, overrunByContext: {}, examples: { partial: [], missed: [] } };
  const shownVariants = { partial: new Set(), missed: new Set() };
  for (const s of samples) {
    const { entities } = anonymizer.anonymize(s.text);
    const { outcome, overrun } = judgeValue(s, entities);
    tally[outcome]++;
    tally.total++;
    (tally.byContext[s.context] ??= emptyCounts())[outcome]++;
    (tally.byVariant[s.locale ? `${s.locale} ${s.variant}` : s.variant] ??= emptyCounts())[outcome]++;
    if (overrun) tally.overrunByContext[s.context] = (tally.overrunByContext[s.context] ?? 0) + 1;
    const examples = tally.examples[outcome];
    if (examples && examples.length < examplesWanted && !shownVariants[outcome].has(s.variant)) {
      shownVariants[outcome].add(s.variant);
      examples.push({ variant: s.variant, context: s.context, locale: s.locale, text: s.text, value: s.value, entities });
    }
  }
  return tally;
}

// One row per kind; a column's cell is null where the constructor has no
// recognizer for the kind.
export function measureRecall(samplesByKind, columns, { examplesWanted }) {
  return samplesByKind.map(({ kind, values, rejected, samples }) => ({
    kind,
    values,
    rejected,
    samples: samples.length,
    cells: columns.map((c) => (c && c.kinds.has(kind) ? tallySamples(c.anonymizer, samples, examplesWanted) : null)),
  }));
}
