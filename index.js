'use strict';

const { Anonymizer, AnonymizerSession, Restorer, createAnonymizer } = require('./lib/anonymizer');
const { toStringOffsets } = require('./lib/string-offsets');
const { sealMapping, openMapping } = require('./lib/sealed-mapping');
const { memoryStore } = require('./lib/session-store');

module.exports = {
  Anonymizer, AnonymizerSession, Restorer, createAnonymizer, toStringOffsets, sealMapping, openMapping, memoryStore,
};
