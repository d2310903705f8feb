'use strict';
// The engine's table of built-in types ({ name, kind, entityType, label,
// pattern } per type, in tie order), for the package's own tools and tests.
const { loadAddon } = require('./load-addon');

module.exports = { builtinTypes: loadAddon().internals.builtinTypes };
