// Masking done with V8's RegExp alone, producing what our anonymize
// returns: every pattern's matches, overlaps dropped (earliest start wins,
// ties to the more specific pattern, in textveil's tie order), each
// distinct value replaced by a random
// placeholder, and entities with UTF-8 byte offsets. It does not mask the
// other occurrences of a value, which our engine does too.

import { randomUUID } from 'node:crypto';

// `listed` in tie order, as readBuiltinPatterns gives them.
export function makeV8Anonymizer(listed) {
  const types = [...listed];
  return (text) => {
    const candidates = [];
    types.forEach((t, rank) => {
      for (const m of text.matchAll(t.regex)) candidates.push({ start: m.index, end: m.index + m[0].length, rank });
    });
    candidates.sort((a, b) => a.start - b.start || a.rank - b.rank);

    const placeholders = new Map();
    const mapping = {};
    const entities = [];
    const pieces = [];
    let copied = 0;
    let bytes = 0;
    for (const c of candidates) {
      if (c.start < copied) continue;
      const value = text.slice(c.start, c.end);
      const type = types[c.rank];
      let placeholder = placeholders.get(value);
      if (placeholder === undefined) {
        placeholder = `${type.label}_${randomUUID().replaceAll('-', '')}`;
        placeholders.set(value, placeholder);
        mapping[placeholder] = value;
      }
      const gap = text.slice(copied, c.start);
      const start = bytes + Buffer.byteLength(gap);
      const end = start + Buffer.byteLength(value);
      entities.push({ entityType: type.entityType, value, start, end });
      pieces.push(gap, placeholder);
      copied = c.end;
      bytes = end;
    }
    pieces.push(text.slice(copied));
    return { anonymizedText: pieces.join(''), mapping, entities };
  };
}
