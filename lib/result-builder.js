'use strict';
// Result objects from the packed form the native methods return
// (node/src/result_builder.hpp): the masked text, one string of the type
// names and values, one of the placeholders, and a Uint32Array of their
// UTF-16 bounds and the entities' indexes and offsets. One crossing per
// call instead of four property sets per entity.
//
// Every built-in used here is taken when this file loads, which is when the
// package loads, so later changes to the built-ins cannot reach a result.
// Values go only into own properties made by literals, null-prototype
// stores and Array.from over a null-prototype array-like: no setter, getter
// or iterator on a prototype sees them. The mapping too is such a store
// until its last entry is in, and only then gets Object.prototype: a
// session's placeholders include its seed's keys, which may be any name (a
// setter's, `__proto__`). Defining each entry instead costs a third of a
// call, and testing each key against Object.prototype more than half of
// the mapping's share. The sync methods build a result in one go; the
// async ones a few thousand entries per turn of the event loop.

const bindCall = Function.prototype.bind.bind(Function.prototype.call);
const slice = bindCall(String.prototype.slice);
const arrayFrom = bindCall(Array.from);
const ArrayCtor = Array;
const PromiseCtor = Promise;
const create = Object.create;
const setPrototypeOf = Object.setPrototypeOf;
const ObjectPrototype = Object.prototype;
const later = setImmediate;
const ENTRIES_PER_STEP = 2048;

// `place`, for a document's result: called with each entity's string
// index, it gives the entity's path and whether the string is a key.
function makeBuilder(packed, budget, place) {
  const { text, values: strings, meta } = packed;
  let keys = packed.keys;
  const mappingCount = meta[0], entityCount = meta[1], typeCount = meta[2];
  let k = 3, i = 0, j = 0;
  const types = create(null), values = create(null), entities = create(null);
  const mapping = create(null);
  packed.keys = null;  // the keys' string goes with the mapping's last entry
  for (let t = 0; t < typeCount; t++, k += 2) types[t] = slice(strings, meta[k], meta[k + 1]);
  // A document's strings follow the entities: their count, their ends in
  // the text, each entity's string.
  const stringsAt = k + 4 * mappingCount + 4 * entityCount;
  function entityOf(n) {
    const at = k + 4 * n;
    if (place === undefined) {
      return { entityType: types[meta[at]], value: values[meta[at + 1]], start: meta[at + 2], end: meta[at + 3] };
    }
    const where = place(meta[stringsAt + 1 + meta[stringsAt] + n]);
    if (where.key) {
      return {
        entityType: types[meta[at]], value: values[meta[at + 1]], start: meta[at + 2], end: meta[at + 3],
        path: where.path, key: true,
      };
    }
    return {
      entityType: types[meta[at]], value: values[meta[at + 1]], start: meta[at + 2], end: meta[at + 3],
      path: where.path,
    };
  }
  function entityAt(_, n) { return entities[n]; }
  function madeAt(_, n) { return entityOf(n); }
  function result(entityList) {
    const like = create(null);
    like.length = entityCount;
    if (place !== undefined) {
      return {
        texts: documentTexts(text, meta, stringsAt),
        mapping: setPrototypeOf(mapping, ObjectPrototype),
        entities: arrayFrom(ArrayCtor, like, entityList),
      };
    }
    return {
      anonymizedText: text,
      mapping: setPrototypeOf(mapping, ObjectPrototype),
      entities: arrayFrom(ArrayCtor, like, entityList),
    };
  }
  return function step() {
    let left = budget;
    for (; left > 0 && i < mappingCount; left--, i++, k += 4) {
      const value = slice(strings, meta[k + 2], meta[k + 3]);
      values[i] = value;
      mapping[slice(keys, meta[k], meta[k + 1])] = value;
    }
    if (i < mappingCount) return undefined;
    keys = null;
    // In one go the entities are made as the array is; in steps they
    // wait in a null-prototype store.
    if (budget === Infinity) return result(madeAt);
    for (; left > 0 && j < entityCount; left--, j++) entities[j] = entityOf(j);
    if (j < entityCount) return undefined;
    return result(entityAt);
  };
}

// A null-prototype array-like of a document's masked strings.
function documentTexts(text, meta, at) {
  const texts = create(null);
  const count = meta[at];
  let begin = 0;
  for (let i = 0; i < count; i++) {
    const end = meta[at + 1 + i];
    texts[i] = slice(text, begin, end);
    begin = end;
  }
  texts.length = count;
  return texts;
}

function buildAll(packed) {
  return makeBuilder(packed, Infinity)();
}

// { texts, mapping, entities }: texts an array-like, each entity with
// the path `place(stringIndex)` gives.
function buildDocument(packed, place) {
  return makeBuilder(packed, Infinity, place)();
}

// The packed object, from the four parts the native masking methods hand
// over (node/src/result_builder.hpp): making it here costs a fraction of
// defining its properties natively.
function packedOf(text, values, keys, meta) {
  return { text, values, keys, meta };
}

// The packed result's parts arrive through resolve; the result itself is
// built a step per turn of the event loop and settles the caller's promise.
function inSteps(resolve, reject) {
  return function (text, values, keys, meta) {
    const packed = packedOf(text, values, keys, meta);
    let step;
    try {
      step = makeBuilder(packed, ENTRIES_PER_STEP);
    } catch (error) {
      reject(error);
      return;
    }
    (function go() {
      let result;
      try {
        result = step();
      } catch (error) {
        reject(error);
        return;
      }
      if (result !== undefined) resolve(result);
      else later(go);
    })();
  };
}

// A promise settled by a native async method, which is handed
// (receiver, text, second argument, resolve, reject); a masking method's
// packed result is built in steps before the promise resolves with it.
function settledBy(nativeAsync, self, text, second, packs) {
  return new PromiseCtor((resolve, reject) => {
    nativeAsync(self, text, second, packs ? inSteps(resolve, reject) : resolve, reject);
  });
}

// A packed list of strings (meta: their count, then their ends).
function unpackStrings(packed) {
  return documentTexts(packed.text, packed.meta, 0);
}

module.exports = { bindCall, buildAll, buildDocument, unpackStrings, settledBy, packedOf };
