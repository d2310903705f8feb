'use strict';
// A session kept in a store (session-store.js), sealed under the caller's
// key. Saving is a compare-and-set on the version the session last loaded
// or wrote: when another replica wrote first, its entries are merged into
// this session and the save is tried again, so neither loses placeholders.

const { KeyObject } = require('node:crypto');

const { codedError, optionError, isObject, readOwn } = require('./option-reader');
const { sealJson, openMapping, readKey } = require('./sealed-mapping');
const { checkId, checkTtl, checkStore, checkStored } = require('./session-store');

// Each lost compare-and-set is a replica that saved in between; past this
// many, the conversation is too busy to save, and the caller hears so.
const MOST_SAVE_ATTEMPTS = 8;

class StoredSession {
  #store;
  #id;
  #key;
  #ttl;
  #version;
  // When the read or write that gave #version began: once a ttl has passed
  // since, the record may have expired and another begun under this id,
  // whose versions start again at 1, so the version no longer tells.
  #versionSince;
  #session = null;
  #merge = null;
  // What forget removed since the last save, left out of every merge: a
  // replica's copy must not bring it back.
  #forgotten = [];
  #saving = Promise.resolve();

  constructor(store, id, key, ttl, version, versionSince) {
    this.#store = store;
    this.#id = id;
    this.#key = key;
    this.#ttl = ttl;
    this.#version = version;
    this.#versionSince = versionSince;
  }

  // `merge(mapping)` merges into the session, or counts the conflicts and
  // changes nothing.
  attach(session, merge) {
    this.#session = session;
    this.#merge = merge;
  }

  forgot(value, placeholders) {
    this.#forgotten.push({ value, placeholders });
  }

  // Saves run one after another: each compares with the version the one
  // before it wrote.
  save() {
    const run = this.#saving.then(() => this.#saveNow());
    this.#saving = run.catch(() => {});
    return run;
  }

  async #saveNow() {
    for (let attempt = 1; ; attempt++) {
      const forgottenBefore = this.#forgotten.length;
      const expected = this.#version;
      const stale = Date.now() - this.#versionSince >= this.#ttl * 1000;
      if (!stale) {
        const sealed = sealJson(JSON.stringify(this.#session.mapping), this.#key);
        const since = Date.now();
        if ((await this.#store.set(this.#id, sealed, this.#ttl, expected)) === true) {
          // A store that wrote another, greater version costs the next save a reload.
          this.#version = (expected ?? 0) + 1;
          this.#versionSince = since;
          this.#forgotten.splice(0, forgottenBefore);
          return;
        }
        if (attempt === MOST_SAVE_ATTEMPTS) {
          throw codedError('SessionContended', `the session could not be saved in ${MOST_SAVE_ATTEMPTS} attempts: other saves kept coming first`);
        }
      }
      this.#versionSince = Date.now();
      const stored = checkStored(await this.#store.get(this.#id));
      if (stored === undefined) {
        this.#version = undefined;  // expired or deleted since
        continue;
      }
      const conflicts = this.#merge(this.#withoutForgotten(openMapping(stored.sealed, this.#key)));
      if (conflicts !== 0) {
        throw codedError('SessionConflict',
          `the stored session gives ${conflicts} of this session's placeholders other values; nothing was saved`);
      }
      this.#version = stored.version;
    }
  }

  #withoutForgotten(mapping) {
    if (this.#forgotten.length === 0) return mapping;
    const values = new Set();
    const placeholders = new Set();
    for (const gone of this.#forgotten) {
      values.add(gone.value);
      for (const placeholder of gone.placeholders) placeholders.add(placeholder);
    }
    const kept = { __proto__: null };
    for (const name of Object.keys(mapping)) {
      if (!placeholders.has(name) && !values.has(mapping[name])) kept[name] = mapping[name];
    }
    return kept;
  }
}

function readLoadOptions(options) {
  if (!isObject(options)) throw optionError('loadSession takes an options object with a key and a ttl');
  const own = readOwn(options, 'options', ['key', 'ttl']);
  if (own.key === undefined) throw optionError('options.key is required');
  const key = readKey(own.key);
  if (own.ttl === undefined) throw optionError('options.ttl is required');
  checkTtl(own.ttl, 'options.ttl');
  // The caller's bytes may change after this call; the session keeps its own.
  return { key: key instanceof KeyObject ? key : Buffer.from(key), ttl: own.ttl };
}

// `start(mapping, link)` makes the session, seeded with the mapping (none
// for a fresh one), with the link attached.
async function loadStoredSession(store, id, options, start) {
  checkStore(store);
  checkId(id);
  const { key, ttl } = readLoadOptions(options);
  const since = Date.now();
  const stored = checkStored(await store.get(id));
  const link = new StoredSession(store, id, key, ttl, stored === undefined ? undefined : stored.version, since);
  return start(stored === undefined ? undefined : openMapping(stored.sealed, key), link);
}

const notStored = () => codedError('SessionNotStored', 'save needs a session made by loadSession');

module.exports = { loadStoredSession, notStored };
