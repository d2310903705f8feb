// Everything a constructor finds in text without personal data, per entity
// type and per segment of the corpus, and the planted look-alikes it
// masked.
import { spanTouched } from './judge.mjs';

const EXAMPLE_CONTEXT_BYTES = 30;

function snippet(buffer, e) {
  const from = Math.max(0, e.start - EXAMPLE_CONTEXT_BYTES);
  const to = Math.min(buffer.length, e.end + EXAMPLE_CONTEXT_BYTES);
  return buffer.subarray(from, to).toString('utf8').replace(/\n/g, '⏎');
}

function countColumn(anonymizer, corpus, examplesWanted) {
  const byType = {};
  const bySegment = {};
  const trapsMasked = {};
  const examples = {};
  for (const { segment, text, traps, judged } of corpus) {
    const { entities } = anonymizer.anonymize(text);
    const buffer = Buffer.from(text);
    const counted = entities.filter((e) => !judged || judged.has(e.entityType));
    bySegment[segment] = counted.length;
    for (const e of counted) {
      byType[e.entityType] = (byType[e.entityType] ?? 0) + 1;
      const list = (examples[e.entityType] ??= []);
      if (list.length < examplesWanted) list.push({ segment, value: e.value, around: snippet(buffer, e) });
    }
    for (const t of traps) {
      const entry = (trapsMasked[t.kind] ??= { planted: 0, masked: 0, examples: [] });
      entry.planted++;
      if (spanTouched(t, entities)) {
        entry.masked++;
        if (entry.examples.length < examplesWanted) entry.examples.push(t.text);
      }
    }
  }
  return { byType, bySegment, trapsMasked, examples };
}

export function measureFalsePositives(corpus, columns, { examplesWanted }) {
  const bytes = corpus.reduce((sum, s) => sum + s.bytes, 0);
  return {
    bytes,
    segments: corpus.map((s) => ({ segment: s.segment, bytes: s.bytes, judged: s.judged })),
    cells: columns.map((c) => (c ? countColumn(c.anonymizer, corpus, examplesWanted) : null)),
  };
}
