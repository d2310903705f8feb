'use strict';

// The addon is built on install by cmake-js into build/release/Release.
const { Anonymizer } = require('./build/release/Release/textveil.node');

module.exports = { Anonymizer };
