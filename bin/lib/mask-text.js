'use strict';

const { Anonymizer, createAnonymizer } = require('../../index.js');

// The same masking in the main thread and in workers. In one thread the
// chunks go through one session: a value keeps its placeholder, and a value
// found in one chunk is masked in every later one, glued to other text or
// not. Workers mask their chunks apart; the main thread merges placeholders.
// `detection`: a list of the six exact types, or createAnonymizer's options.
function createAnonymizerFor(detection) {
  return Array.isArray(detection) ? new Anonymizer(detection) : createAnonymizer(detection);
}

function createMasker(detection, terms, { session = false } = {}) {
  const anonymizer = createAnonymizerFor(detection);
  const target = session ? anonymizer.session() : anonymizer;
  return terms ? (text) => target.anonymizeWithCustom(text, terms) : (text) => target.anonymize(text);
}

module.exports = { createMasker, createAnonymizerFor };
