'use strict';
// The engine's table of built-in types ({ name, kind, entityType, label,
// pattern } per type, in tie order), and the names of the recognizers, for
// the package's own tools and tests.
const { loadAddon } = require('./load-addon');

const { internals } = loadAddon();
module.exports = { builtinTypes: internals.builtinTypes, recognizerNames: internals.recognizerNames };
