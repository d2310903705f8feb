'use strict';

const { Anonymizer, AnonymizerSession, Restorer } = require('./lib/anonymizer');
const { toStringOffsets } = require('./lib/string-offsets');

module.exports = { Anonymizer, AnonymizerSession, Restorer, toStringOffsets };
