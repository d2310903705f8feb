'use strict';

const { loadAddon } = require('./lib/load-addon');
const { toStringOffsets } = require('./lib/string-offsets');
const { makeRestorerClass } = require('./lib/restorer');
const { makeSessionClass } = require('./lib/session');
const { createMaskStream } = require('./lib/mask-stream');

const { Anonymizer, internals } = loadAddon();
const { Restorer, restorerFromHandle } = makeRestorerClass(internals);
const { AnonymizerSession, startSession, sessionHandleOf } = makeSessionClass(internals, restorerFromHandle);

// Methods the package adds beside the native ones, defined as those are.
const methods = {
  session(mapping) {
    return startSession(this, mapping);
  },
  createMaskStream(options) {
    return createMaskStream(this, startSession, sessionHandleOf, internals, options);
  },
};
for (const [name, method] of Object.entries(methods)) {
  Object.defineProperty(Anonymizer.prototype, name, {
    value: method,
    writable: true,
    enumerable: true,
    configurable: true,
  });
}

module.exports = { Anonymizer, AnonymizerSession, Restorer, toStringOffsets };
