// The two constructors under test, from the package root: `new Anonymizer`
// with the six exact patterns, and createAnonymizer with every recognizer
// and the bench's phone regions, when the package exports it. An entity or
// region that createAnonymizer refuses is left out and named, so one
// refusal does not hide the figures of all the others.
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

import { PHONE_REGIONS } from './locales.mjs';
import { KINDS } from './values/kinds.mjs';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const EXACT_TYPES = ['email', 'phone', 'credit_card', 'ssn', 'ip_address', 'url'];

function tryCreate(createAnonymizer, options) {
  try {
    return { anonymizer: createAnonymizer(options) };
  } catch (error) {
    return { error };
  }
}

function recognizersColumn(createAnonymizer) {
  const notes = [];
  let entities = KINDS.map((k) => k.entity);
  let phoneRegions = PHONE_REGIONS;
  let made = tryCreate(createAnonymizer, { entities, phoneRegions });
  if (made.error) {
    entities = entities.filter((entity) => !tryCreate(createAnonymizer, { entities: [entity] }).error);
    for (const entity of KINDS.map((k) => k.entity)) if (!entities.includes(entity)) notes.push(`createAnonymizer refused entity '${entity}'`);
    if (entities.includes('phone')) {
      phoneRegions = PHONE_REGIONS.filter((region) => !tryCreate(createAnonymizer, { entities: ['phone'], phoneRegions: [region] }).error);
      for (const region of PHONE_REGIONS) if (!phoneRegions.includes(region)) notes.push(`createAnonymizer refused phone region '${region}'`);
    }
    made = tryCreate(createAnonymizer, { entities, phoneRegions });
    if (made.error) {
      notes.push(`createAnonymizer failed even so: ${made.error.message}`);
      return { column: null, notes };
    }
  }
  const kinds = new Set(KINDS.filter((k) => entities.includes(k.entity)).map((k) => k.kind));
  return { column: { name: 'createAnonymizer', anonymizer: made.anonymizer, kinds }, notes };
}

export function loadConstructors() {
  const { Anonymizer, createAnonymizer } = createRequire(import.meta.url)(repoRoot);
  const exact = { name: 'new Anonymizer', anonymizer: new Anonymizer(EXACT_TYPES), kinds: new Set(KINDS.filter((k) => k.exactType).map((k) => k.kind)) };
  if (typeof createAnonymizer !== 'function') {
    return { columns: [exact, null], notes: ['createAnonymizer is not exported by the package yet: its column is empty'] };
  }
  const { column, notes } = recognizersColumn(createAnonymizer);
  return { columns: [exact, column], notes };
}
