'use strict';
// The classes the package exports, assembled here alone. Anonymizer's
// constructor is native, for napi_wrap to attach the engine to the new
// object; its methods are all defined below, in one table.

// First: the builder takes the built-ins it uses as it loads.
const { bindCall, buildAll, buildDocument, settledBy, packedOf } = require('./result-builder');
const { loadAddon } = require('./load-addon');
const { makeRestorerClass } = require('./restorer');
const { makeSessionClass } = require('./session');
const { createMaskStream } = require('./mask-stream');
const { makeCreateAnonymizer } = require('./create-anonymizer');
const { anonymizeValue } = require('./json-values');
const { readMapping } = require('./mapping-reader');
const { loadStoredSession } = require('./stored-session');

const { Anonymizer, internals } = loadAddon();
const { Restorer, restorerFromHandle } = makeRestorerClass(internals);
const { AnonymizerSession, startSession, startStoredSession, sessionHandleOf } = makeSessionClass(internals, restorerFromHandle, buildAll, buildDocument);

const plain = bindCall(internals.anonymize);
const custom = bindCall(internals.anonymizeWithCustom);
const plainAsync = bindCall(internals.anonymizeAsync);
const customAsync = bindCall(internals.anonymizeWithCustomAsync);
const restore = bindCall(internals.deanonymize);
const restoreAsyncWith = bindCall(internals.deanonymizeAsync);
const restoreAsync = (self, text, mapping, resolve, reject) => restoreAsyncWith(self, text, mapping, resolve, reject, readMapping);
const { anonymizeDocument } = internals;

// Each receiver is checked natively, so a method called on anything else
// fails as the engine says. deanonymize returns its string itself; the
// restoring methods hand the binding the mapping reader, which it runs
// once it has checked the receiver and the text.
const methods = {
  anonymize: function anonymize(text) {
    return buildAll(plain(this, text, packedOf));
  },
  anonymizeWithCustom: function anonymizeWithCustom(text, customEntities) {
    return buildAll(custom(this, text, customEntities, packedOf));
  },
  anonymizeAsync: function anonymizeAsync(text) {
    return settledBy(plainAsync, this, text, undefined, true);
  },
  anonymizeWithCustomAsync: function anonymizeWithCustomAsync(text, customEntities) {
    return settledBy(customAsync, this, text, customEntities, true);
  },
  deanonymizeAsync: function deanonymizeAsync(text, mapping) {
    return settledBy(restoreAsync, this, text, mapping, false);
  },
  anonymizeJson: function anonymizeJson(value, options) {
    return anonymizeValue(value, options, (text, lengths, terms) => anonymizeDocument(this, text, lengths, terms), buildDocument);
  },
  deanonymize: function deanonymize(text, mapping) {
    return restore(this, text, mapping, readMapping);
  },
  session(mapping) {
    return startSession(this, mapping);
  },
  loadSession(store, id, options) {
    return loadStoredSession(store, id, options, (mapping, stored) => startStoredSession(this, mapping, stored));
  },
  createMaskStream(options) {
    return createMaskStream(this, startSession, sessionHandleOf, internals, options);
  },
};
for (const name of Object.keys(methods)) {
  Object.defineProperty(Anonymizer.prototype, name, {
    value: methods[name],
    writable: true,
    enumerable: true,
    configurable: true,
  });
}

const createAnonymizer = makeCreateAnonymizer(Anonymizer, internals);

// For the package's own code that cuts texts into pieces (the command line's
// chunks), not exported by index.js: [{ opener, maxBytes }] of the values
// an anonymizer finds over several lines.
const multiLineShapesOf = (anonymizer) => internals.multiLineShapes(anonymizer);

module.exports = { Anonymizer, AnonymizerSession, Restorer, createAnonymizer, multiLineShapesOf };
