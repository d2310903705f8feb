'use strict';

const { loadAddon } = require('./lib/load-addon');

const { Anonymizer } = loadAddon();

module.exports = { Anonymizer };
