'use strict';
// A masking session: one placeholder per value across calls. The state is
// the engine's; this class holds its handle where no other code can reach.

const NEW_SESSION = Symbol('new session');

const { anonymizeValue, maskValue } = require('./json-values');
const { unpackStrings, packedOf } = require('./result-builder');
const { readMapping } = require('./mapping-reader');
const { readRestoreOptions } = require('./restorer');
const { anonymizeMessages, restoreMessage } = require('./chat-messages');
const { ChatChunkRestorer } = require('./chat-chunk-restorer');
const { optionError } = require('./option-reader');
const { sealJson, readKey } = require('./sealed-mapping');
const { notStored } = require('./stored-session');

function makeSessionClass(internals, restorerFromHandle, buildResult, buildDocument) {
  const {
    sessionCreate, sessionAnonymize, sessionAnonymizeText, sessionDeanonymize, sessionMapping, sessionRestorer,
    sessionAnonymizeDocument, sessionAnonymizeDocumentText, sessionSize, sessionForget, sessionMerge,
  } = internals;

  let handleOf;
  let attachStored;

  class AnonymizerSession {
    #handle;
    #stored = null;  // the store it was loaded from (stored-session.js)

    // The package's own code reaches a session's engine state through
    // this; anything that is not a session passes through, for the engine
    // to refuse.
    static {
      handleOf = (session) =>
        typeof session === 'object' && session !== null && #handle in session ? session.#handle : session;
      attachStored = (session, stored) => {
        session.#stored = stored;
        const handle = session.#handle;
        stored.attach(session, (mapping) => sessionMerge(handle, mapping, readMapping));
      };
    }

    constructor(token, anonymizer, mapping) {
      if (token !== NEW_SESSION) throw new TypeError('Illegal constructor: use anonymizer.session()');
      this.#handle = sessionCreate(anonymizer, mapping, readMapping);
    }

    anonymize(text) {
      return buildResult(sessionAnonymize(this.#handle, text, undefined, packedOf));
    }

    anonymizeWithCustom(text, customEntities) {
      return buildResult(sessionAnonymize(this.#handle, text, customEntities, packedOf));
    }

    // The masked text alone, for callers who restore through the session:
    // no entities or mapping object are built.
    anonymizeText(text, customEntities) {
      return sessionAnonymizeText(this.#handle, text, customEntities);
    }

    // A JSON value's strings masked as one document (lib/json-values.js).
    anonymizeJson(value, options) {
      const handle = this.#handle;
      return anonymizeValue(value, options, (text, lengths, terms) => sessionAnonymizeDocument(handle, text, lengths, terms),
        buildDocument);
    }

    // anonymizeJson's value alone, as anonymizeText is anonymize's text:
    // no entities or mapping object are built.
    anonymizeJsonValue(value, options) {
      const handle = this.#handle;
      return maskValue(value, options, (text, lengths, terms) =>
        unpackStrings(sessionAnonymizeDocumentText(handle, text, lengths, terms)));
    }

    deanonymize(text) {
      return sessionDeanonymize(this.#handle, text);
    }

    restoreJson(value) {
      return this.restorer().restoreJson(value);
    }

    // A numbered session restores by the numbered rule whatever the options say.
    restorer(options) {
      const { escape, rule } = readRestoreOptions(options);
      return restorerFromHandle(sessionRestorer(this.#handle, escape, rule));
    }

    get mapping() {
      return buildResult(sessionMapping(this.#handle, 0)).mapping;
    }

    // Entries are only added at the end: what came after the first `index`
    // of them, for a caller that persists the mapping as it grows.
    mappingFrom(index) {
      if (!Number.isSafeInteger(index) || index < 0) {
        const error = new TypeError('mappingFrom takes a whole number, 0 or more');
        error.code = 'InvalidArg';
        throw error;
      }
      return buildResult(sessionMapping(this.#handle, index)).mapping;
    }

    get size() {
      return sessionSize(this.#handle);
    }

    // Removes the value and every placeholder it has; whether it had it.
    forget(value) {
      if (typeof value !== 'string') throw optionError('forget takes the value to forget, a string');
      const placeholders = sessionForget(this.#handle, value);
      if (placeholders.length === 0) return false;
      if (this.#stored !== null) this.#stored.forgot(value, placeholders);
      return true;
    }

    seal(key) {
      readKey(key);
      return sealJson(JSON.stringify(this.mapping), key);
    }

    async save() {
      if (this.#stored === null) throw notStored();
      return this.#stored.save();
    }

    // Chat messages (chat-messages.js): masked in one call for the whole
    // list, a completion's message and its streamed chunks restored.
    anonymizeMessages(messages, options) {
      return anonymizeMessages(this, messages, options);
    }

    restoreMessage(message) {
      return restoreMessage(this, message);
    }

    deltaRestorer() {
      return new ChatChunkRestorer(this);
    }
  }

  const startSession = (anonymizer, mapping) => new AnonymizerSession(NEW_SESSION, anonymizer, mapping);
  const startStoredSession = (anonymizer, mapping, stored) => {
    const session = startSession(anonymizer, mapping);
    attachStored(session, stored);
    return session;
  };
  return { AnonymizerSession, startSession, startStoredSession, sessionHandleOf: handleOf };
}

module.exports = { makeSessionClass };
