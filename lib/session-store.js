'use strict';
// Where sessions are kept between requests, shared by a gateway's
// replicas. A store holds, per id, a sealed mapping and its version:
//
//   get(id)                                  -> { sealed, version } | undefined
//   set(id, sealed, ttlSeconds, expectedVersion) -> true | false
//   delete(id)
//
// each returning a promise. `set` writes only when the stored version is
// `expectedVersion` (undefined: none is stored), writes version
// (expectedVersion ?? 0) + 1, sets the record to expire `ttlSeconds` from
// now, and says whether it wrote: a compare-and-set, so two replicas that
// save one conversation at once cannot both win. Versions are positive
// whole numbers.

const { optionError } = require('./option-reader');

function checkId(id) {
  if (typeof id !== 'string' || id === '') throw optionError('a session id must be a non-empty string');
}

function checkTtl(ttlSeconds, where) {
  if (typeof ttlSeconds !== 'number' || !(ttlSeconds > 0) || ttlSeconds === Infinity) {
    throw optionError(`${where} must be a positive number of seconds`);
  }
}

function isVersion(version) {
  return Number.isSafeInteger(version) && version > 0;
}

function checkSet(id, sealed, ttlSeconds, expectedVersion) {
  checkId(id);
  if (typeof sealed !== 'string') throw optionError('the sealed mapping must be a string');
  checkTtl(ttlSeconds, 'ttlSeconds');
  if (expectedVersion !== undefined && !isVersion(expectedVersion)) {
    throw optionError('expectedVersion must be undefined or a positive whole number');
  }
}

function checkStore(store) {
  if (typeof store !== 'object' || store === null ||
      typeof store.get !== 'function' || typeof store.set !== 'function' || typeof store.delete !== 'function') {
    throw optionError('a session store must have get, set and delete methods');
  }
}

// What a store's get resolved to, checked: a store is the caller's code.
function checkStored(stored) {
  if (stored === undefined) return stored;
  if (typeof stored !== 'object' || stored === null || typeof stored.sealed !== 'string' || !isVersion(stored.version)) {
    throw optionError('a session store\'s get must resolve to { sealed, version } or undefined');
  }
  return { sealed: stored.sealed, version: stored.version };
}

// A store in this process's memory, for one process or for tests: records
// expire as the store's contract says, dropped when next looked at.
function memoryStore() {
  const records = new Map();
  const live = (id) => {
    const record = records.get(id);
    if (record === undefined) return undefined;
    if (Date.now() >= record.expiresAt) {
      records.delete(id);
      return undefined;
    }
    return record;
  };
  return {
    async get(id) {
      checkId(id);
      const record = live(id);
      return record === undefined ? undefined : { sealed: record.sealed, version: record.version };
    },
    async set(id, sealed, ttlSeconds, expectedVersion) {
      checkSet(id, sealed, ttlSeconds, expectedVersion);
      const record = live(id);
      if ((record === undefined ? undefined : record.version) !== expectedVersion) return false;
      records.set(id, { sealed, version: (expectedVersion ?? 0) + 1, expiresAt: Date.now() + ttlSeconds * 1000 });
      return true;
    },
    async delete(id) {
      checkId(id);
      records.delete(id);
    },
  };
}

module.exports = { memoryStore, checkId, checkTtl, checkSet, checkStore, checkStored };
