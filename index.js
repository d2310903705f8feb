'use strict';

const { Anonymizer, AnonymizerSession, Restorer, createAnonymizer } = require('./lib/anonymizer');
const { toStringOffsets } = require('./lib/string-offsets');

module.exports = { Anonymizer, AnonymizerSession, Restorer, createAnonymizer, toStringOffsets };
