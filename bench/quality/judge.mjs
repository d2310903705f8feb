// How well one value was masked, from the byte spans of the entities found:
// full when every byte of the value lies in some entity, partial when some
// bytes stay in the clear (the worst outcome: the rest of the value leaks
// beside a placeholder), missed when none is masked. An entity that covers
// part of the value and runs on past its end has swallowed the delimiter
// after it.

export const OUTCOMES = ['full', 'partial', 'missed'];

export function judgeValue({ start, end }, entities) {
  let covered = 0;
  let overrun = false;
  for (const e of entities) {
    if (e.end <= start || e.start >= end) continue;
    covered += Math.min(e.end, end) - Math.max(e.start, start);
    if (e.end > end) overrun = true;
  }
  const outcome = covered === 0 ? 'missed' : covered >= end - start ? 'full' : 'partial';
  return { outcome, overrun };
}

// Whether any entity touches the byte span: a trap is masked as soon as one
// byte of it is.
export function spanTouched({ start, end }, entities) {
  return entities.some((e) => e.start < end && e.end > start);
}
