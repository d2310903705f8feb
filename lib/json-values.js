'use strict';
// JSON values masked and restored as documents: the value is read once (a
// getter runs once, a Proxy trap is met once), its strings cross into the
// engine together, and a new value of the same shape is built from what
// comes back. The input is never changed.
//
// The value is read into a small tree before anything is masked, so a
// value that is not JSON fails with nothing masked, and a masked key can
// name its object's property. The new value's arrays are made by
// Array.from over null-prototype stores and its properties are defined wherever
// Object.prototype has their name: no setter on a prototype sees a value.
const { bindCall } = require('./result-builder');
const { pointerOf, compilePaths, matchesAny } = require('./json-paths');
const { optionError, isObject, readOwn, readBoolean, readStrings } = require('./option-reader');

const ArrayCtor = Array;
const arrayFrom = bindCall(Array.from);
const isArray = Array.isArray;
const keysOfObject = Object.keys;
const create = Object.create;
const defineProperty = Object.defineProperty;
const getPrototypeOf = Object.getPrototypeOf;
const ObjectPrototype = Object.prototype;
const SetCtor = Set;
const setHas = bindCall(Set.prototype.has);
const setAdd = bindCall(Set.prototype.add);
const setDelete = bindCall(Set.prototype.delete);

const MASK_OPTION_NAMES = ['keys', 'paths', 'customEntities'];

// A store no setter reaches: its prototype is an empty object of this
// file's own, whose prototype is null. Unlike Object.create(null) objects,
// these stay fast.
function Store(length) {
  this.length = length;
}
Store.prototype = create(null);

class StringSlot {
  constructor(index) {
    this.index = index;
  }
}

class ArrayNode {
  constructor(items) {
    this.items = items;
  }
}

class ObjectNode {
  constructor(prototype, keys, values) {
    this.prototype = prototype;
    this.keys = keys;
    this.values = values;
  }
}

// The message names what was found, never a key: keys are the caller's
// data. The path is on the error for the caller's own use.
function notJson(what, keys) {
  const error = new TypeError(`Not a JSON value: ${what}, at the JSON Pointer in the error's path property`);
  error.code = 'InvalidArg';
  error.path = pointerOf(keys);
  return error;
}

// Reads `value` into a tree whose strings to mask are StringSlots
// numbered in `strings`. Containers are numbered as they are met, each
// with its parent and its key there, so a string's path is found from
// its container only when it is asked for (`keysOf(i)`). `paths`
// (compiled patterns or null) limits which strings count; `withKeys`
// makes keys count too.
function readDocument(value, withKeys, paths) {
  // Null-prototype stores, not arrays: no setter on Array.prototype sees
  // what goes in.
  const strings = new Store(0);
  const stringContainer = new Store(0);
  const stringKey = new Store(0);
  const stringIsKey = new Store(0);
  let count = 0;
  const parents = new Store(0);
  const parentKeys = new Store(0);
  let containers = 0;
  const path = paths === null ? null : new Store(0);  // the keys down to here, when paths need them
  let depth = 0;
  const open = new SetCtor();

  // An array-like of the keys from the top down to `container`'s `key`.
  function keysTo(container, key) {
    let length = 0;
    for (let c = container; c >= 0; c = parents[c]) length++;
    const keys = new Store(length);
    for (let c = container, k = key; c >= 0; k = parentKeys[c], c = parents[c]) keys[--length] = k;
    return keys;
  }

  function take(string, container, key, isKey) {
    if (path !== null && !matchesAny(paths, path, depth)) return string;
    stringContainer[count] = container;
    stringKey[count] = key;
    stringIsKey[count] = isKey;
    strings[count] = string;
    return new StringSlot(count++);
  }

  // `v` is `container`'s member `key` (container -1: the top value).
  function read(v, container, key) {
    switch (typeof v) {
      case 'string':
        return take(v, container, key, false);
      case 'number':
      case 'boolean':
      case 'undefined':
        return v;
      case 'function':
        throw notJson('a function', keysTo(container, key));
      case 'symbol':
        throw notJson('a symbol', keysTo(container, key));
      case 'bigint':
        throw notJson('a BigInt', keysTo(container, key));
      default:
        if (v === null) return null;
    }
    if (setHas(open, v)) throw notJson('a cycle (an object inside itself)', keysTo(container, key));
    const id = containers++;
    parents[id] = container;
    parentKeys[id] = key;
    setAdd(open, v);
    let node;
    if (isArray(v)) {
      const length = v.length;
      const items = new Store(length);
      for (let i = 0; i < length; i++) {
        const index = `${i}`;
        if (path !== null) path[depth++] = index;
        items[i] = read(v[i], id, index);
        if (path !== null) depth--;
      }
      node = new ArrayNode(items);
    } else {
      const prototype = getPrototypeOf(v);
      if (prototype !== ObjectPrototype && prototype !== null) {
        throw notJson('an object that is neither plain nor an array', keysTo(container, key));
      }
      const names = keysOfObject(v);
      const keys = new Store(names.length);
      const values = new Store(names.length);
      for (let i = 0; i < names.length; i++) {
        const name = names[i];
        if (path !== null) path[depth++] = name;
        keys[i] = withKeys ? take(name, id, name, true) : name;
        values[i] = read(v[name], id, name);
        if (path !== null) depth--;
      }
      node = new ObjectNode(prototype, keys, values);
    }
    setDelete(open, v);
    return node;
  }

  const tree = read(value, -1, undefined);
  strings.length = count;
  return {
    tree,
    strings: arrayFrom(ArrayCtor, strings),
    keysOf: (i) => keysTo(stringContainer[i], stringKey[i]),
    isKey: (i) => stringIsKey[i],
  };
}

// A property defined rather than set where Object.prototype has the name
// (a setter's, __proto__): setting it would reach the prototype.
const DATA = { __proto__: null, value: undefined, writable: true, enumerable: true, configurable: true };

function buildValue(node, texts) {
  const build = (child) => {
    if (typeof child !== 'object' || child === null) return child;
    if (child instanceof StringSlot) return texts[child.index];
    if (child instanceof ArrayNode) return arrayFrom(ArrayCtor, child.items, build);
    const out = child.prototype === null ? create(null) : {};
    const { keys, values } = child;
    for (let i = 0; i < keys.length; i++) {
      const slot = keys[i];
      const key = slot instanceof StringSlot ? texts[slot.index] : slot;
      const value = build(values[i]);
      if (key in ObjectPrototype) {
        DATA.value = value;
        defineProperty(out, key, DATA);
        DATA.value = undefined;
      } else {
        out[key] = value;
      }
    }
    return out;
  };
  return build(node);
}

function readMaskOptions(options) {
  if (options === undefined) return { keys: false, paths: null, customEntities: undefined };
  if (!isObject(options)) throw optionError('anonymizeJson takes an options object');
  const own = readOwn(options, 'options', MASK_OPTION_NAMES);
  return {
    keys: readBoolean(own.keys, 'options.keys'),
    paths: own.paths === undefined ? null : compilePaths(readStrings(own.paths, 'options.paths'), 'options.paths'),
    customEntities: own.customEntities,
  };
}

// `maskStrings(strings, customEntities)` masks the document's strings in
// one native call and returns its packed result.
function anonymizeValue(value, options, maskStrings, buildDocument) {
  const { keys, paths, customEntities } = readMaskOptions(options);
  const { tree, strings, keysOf, isKey } = readDocument(value, keys, paths);
  // A string's place is written once, for its first entity.
  let last = -1;
  let place;
  const built = buildDocument(maskStrings(strings, customEntities), (index) => {
    if (index !== last) {
      last = index;
      place = { path: pointerOf(keysOf(index)), key: isKey(index) };
    }
    return place;
  });
  return { value: buildValue(tree, built.texts), mapping: built.mapping, entities: built.entities };
}

// Every string, keys included, restored; `restoreStrings(strings)` gives
// an array of them restored, in one native call.
function restoreValue(value, restoreStrings) {
  const { tree, strings } = readDocument(value, true, null);
  return buildValue(tree, restoreStrings(strings));
}

module.exports = { anonymizeValue, restoreValue };
