'use strict';

const { loadAddon } = require('./lib/load-addon');
const { toStringOffsets } = require('./lib/string-offsets');

const { Anonymizer } = loadAddon();

module.exports = { Anonymizer, toStringOffsets };
