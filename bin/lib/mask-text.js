'use strict';

const { Anonymizer, createAnonymizer } = require('../../index.js');
const { placeholderOccurrences } = require('./placeholder-occurrences');

// The same masking in the main thread and in workers. `detection`: a list
// of the six exact types, or createAnonymizer's options.
function createAnonymizerFor(detection) {
  return Array.isArray(detection) ? new Anonymizer(detection) : createAnonymizer(detection);
}

// In one thread the chunks go through one session: a value keeps its
// placeholder, and a value found in one chunk is masked in every later one,
// glued to other text or not. Only the masked text crosses from the module
// unless entities are wanted; the mapping is the session's at the end.
function createSessionMasker(detection, terms, { withEntities }) {
  const session = createAnonymizerFor(detection).session();
  const mask = withEntities
    ? (text) => session.anonymizeWithCustom(text, terms)
    : (text) => ({ anonymizedText: session.anonymizeText(text, terms) });
  return { session, mask };
}

// Workers mask their chunks apart and hand back what the main thread's
// merge needs (placeholder-merge.js), made here, in parallel: the mapping
// as two arrays (which cross threads far faster than an object of as many
// properties), the values already in JSON, and where each placeholder
// stands in the text.
function createChunkMasker(detection, terms) {
  const anonymizer = createAnonymizerFor(detection);
  return (text, withEntities) => {
    const { anonymizedText, mapping, entities } = anonymizer.anonymizeWithCustom(text, terms);
    const placeholders = Object.keys(mapping);
    return {
      anonymizedText,
      placeholders,
      valuesJson: placeholders.map((placeholder) => JSON.stringify(mapping[placeholder])),
      occurrences: placeholderOccurrences(anonymizedText, placeholders),
      entities: withEntities ? entities : undefined,
    };
  };
}

module.exports = { createSessionMasker, createChunkMasker, createAnonymizerFor };
