'use strict';

const { Anonymizer } = require('../../index.js');

// The same masking in the main thread and in workers.
function createMasker(types, terms) {
  const anonymizer = new Anonymizer(types);
  return terms ? (text) => anonymizer.anonymizeWithCustom(text, terms) : (text) => anonymizer.anonymize(text);
}

module.exports = { createMasker };
