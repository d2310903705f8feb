// Every generated value in every context: the labelled samples the
// constructors are judged on.
import { CONTEXTS, WORDING } from './contexts.mjs';
import { KINDS } from './values/kinds.mjs';

export function makeSamples(seed) {
  const byKind = [];
  for (const { kind, make } of KINDS) {
    const { values, rejected = [] } = make(seed);
    const samples = [];
    for (const v of values) {
      for (const [context, place] of Object.entries(CONTEXTS)) samples.push({ ...v, kind, context, ...place(v.value, WORDING[kind], kind) });
    }
    byKind.push({ kind, values: values.length, rejected: rejected.length, samples });
  }
  return byKind;
}
