'use strict';
// Restoring with a mapping read once: many texts, or one text arriving in
// pieces. The engine keeps the pieces' pending text and writes the values,
// escaped if asked; this side only holds back half a surrogate pair
// (surrogate-pair-holder.js).
const { Transform } = require('node:stream');
const { createChunkDecoder } = require('./chunk-decoder');
const { optionError, isObject, readOwn, readBoolean } = require('./option-reader');
const { createSurrogatePairHolder } = require('./surrogate-pair-holder');
const { restoreValue } = require('./json-values');
const { unpackStrings } = require('./result-builder');
const { readMapping } = require('./mapping-reader');

const FROM_HANDLE = Symbol('restorer handle');

// The engine's numbers for the escape modes.
const ESCAPES = Object.freeze({ __proto__: null, none: 0, json: 1 });
const OPTION_NAMES = ['escape', 'placeholders', 'tolerant'];
// The engine's bits for the rule: numbered placeholders, tolerant forms.
const RULES = Object.freeze({ __proto__: null, random: 0, numbered: 1 });
const TOLERANT = 2;

// A restorer's options, as the engine's numbers: { escape, rule }. Absent
// options restore as before: escape 'none', the plain rule.
function readRestoreOptions(options) {
  if (options === undefined) return { escape: ESCAPES.none, rule: 0 };
  if (!isObject(options)) throw optionError('Restorer options must be an object');
  const own = readOwn(options, 'options', OPTION_NAMES);
  let escape = ESCAPES.none;
  if (own.escape !== undefined) {
    escape = typeof own.escape === 'string' ? ESCAPES[own.escape] : undefined;
    if (escape === undefined) throw optionError("options.escape must be 'json' or 'none'");
  }
  let rule = 0;
  if (own.placeholders !== undefined) {
    rule = typeof own.placeholders === 'string' ? RULES[own.placeholders] : undefined;
    if (rule === undefined) throw optionError("options.placeholders must be 'numbered' or 'random'");
  }
  if (readBoolean(own.tolerant, 'options.tolerant')) rule |= TOLERANT;
  return { escape, rule };
}

function makeRestorerClass(internals) {
  const { restorerCreate, restorerRestore, restorerWrite, restorerEnd, restorerRestoreAll } = internals;

  class Restorer {
    #handle;
    #pairs = createSurrogatePairHolder();

    // The options are read before the mapping. The package's own code
    // passes a native handle in their place.
    constructor(mapping, options) {
      if (mapping === FROM_HANDLE) {
        this.#handle = options;
      } else {
        const { escape, rule } = readRestoreOptions(options);
        this.#handle = restorerCreate(mapping, escape, readMapping, rule);
      }
    }

    restore(text) {
      return restorerRestore(this.#handle, text);
    }

    // A JSON value with every string, keys included, restored.
    restoreJson(value) {
      const handle = this.#handle;
      return restoreValue(value, (text, lengths) => unpackStrings(restorerRestoreAll(handle, text, lengths)));
    }

    write(chunk) {
      if (typeof chunk !== 'string') return restorerWrite(this.#handle, chunk);
      return restorerWrite(this.#handle, this.#pairs.take(chunk));
    }

    end() {
      const held = this.#pairs.rest();
      const out = held === '' ? '' : restorerWrite(this.#handle, held);
      return out + restorerEnd(this.#handle);
    }

    // String or Buffer chunks in (a Buffer may end inside a UTF-8
    // sequence), restored UTF-8 out.
    createStream() {
      const restorer = this;
      const decoder = createChunkDecoder({ fatal: false });
      return new Transform({
        decodeStrings: false,
        transform(chunk, encoding, done) {
          let out;
          try {
            out = restorer.write(decoder.write(chunk));
          } catch (error) {
            done(error);
            return;
          }
          done(null, out === '' ? undefined : out);
        },
        flush(done) {
          let out;
          try {
            out = restorer.write(decoder.end()) + restorer.end();
          } catch (error) {
            done(error);
            return;
          }
          done(null, out === '' ? undefined : out);
        },
      });
    }
  }

  const restorerFromHandle = (handle) => new Restorer(FROM_HANDLE, handle);
  return { Restorer, restorerFromHandle };
}

module.exports = { makeRestorerClass, readRestoreOptions };
