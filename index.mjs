// One native class for both module systems: the ESM entry re-exports the
// CommonJS one, so `instanceof` holds across `import` and `require`.
import textveil from './index.js';

export const {
  Anonymizer, AnonymizerSession, Restorer, createAnonymizer, toStringOffsets, sealMapping, openMapping, memoryStore,
} = textveil;

// index.d.ts describes a CommonJS module, so TypeScript lets
// `import textveil from 'textveil'` compile; this makes it run.
export default textveil;
