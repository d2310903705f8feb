'use strict';
// JSON values masked and restored as documents: the value is read once (a
// getter runs once, a Proxy trap is met once), its strings cross into the
// engine together, and a new value of the same shape is built from what
// comes back. The input is never changed.
//
// The value is read into a small tree before anything is masked, so a
// value that is not JSON fails with nothing masked, and a masked key can
// name its object's property. Values go only into null-prototype stores,
// made into arrays by Array.from and into plain objects by setting their
// prototype last: no setter on a prototype sees a value.
const { bindCall } = require('./result-builder');
const { pointerOf, compilePaths, matchesAny } = require('./json-paths');
const { optionError, isObject, readOwn, readBoolean, readStrings } = require('./option-reader');

const ArrayCtor = Array;
const arrayFrom = bindCall(Array.from);
const isArray = Array.isArray;
const keysOf = Object.keys;
const create = Object.create;
const getPrototypeOf = Object.getPrototypeOf;
const setPrototypeOf = Object.setPrototypeOf;
const ObjectPrototype = Object.prototype;
const SetCtor = Set;
const setHas = bindCall(Set.prototype.has);
const setAdd = bindCall(Set.prototype.add);
const setDelete = bindCall(Set.prototype.delete);

const MASK_OPTION_NAMES = ['keys', 'paths', 'customEntities'];

class StringSlot {
  constructor(index) {
    this.index = index;
  }
}

class ArrayNode {
  constructor(items, length) {
    this.items = items;
    this.length = length;
  }
}

class ObjectNode {
  constructor(prototype, keys, values, length) {
    this.prototype = prototype;
    this.keys = keys;
    this.values = values;
    this.length = length;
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

function arrayOf(store, length) {
  store.length = length;
  return arrayFrom(ArrayCtor, store);
}

// Reads `value` into a tree whose strings to mask are StringSlots
// numbered in `strings`; `where[i]` is string i's path and whether it is
// a key. `paths` (compiled patterns or null) limits which strings count;
// `withKeys` makes keys count too.
function readDocument(value, withKeys, paths) {
  const strings = create(null);
  const where = create(null);
  let count = 0;
  // The keys down to the value being read: a null-prototype store, so
  // that no setter on Array.prototype sees one.
  const path = create(null);
  path.length = 0;
  const enter = (key) => { path[path.length++] = key; };
  const leave = () => { path.length--; };
  const open = new SetCtor();

  function copyOfPath() {
    const copy = create(null);
    for (let i = 0; i < path.length; i++) copy[i] = path[i];
    copy.length = path.length;
    return copy;
  }

  function take(string, isKey) {
    if (paths !== null && !matchesAny(paths, path)) return string;
    strings[count] = string;
    where[count] = { path: copyOfPath(), key: isKey };
    return new StringSlot(count++);
  }

  function read(v) {
    switch (typeof v) {
      case 'string':
        return take(v, false);
      case 'number':
      case 'boolean':
      case 'undefined':
        return v;
      case 'function':
        throw notJson('a function', path);
      case 'symbol':
        throw notJson('a symbol', path);
      case 'bigint':
        throw notJson('a BigInt', path);
      default:
        if (v === null) return null;
    }
    if (setHas(open, v)) throw notJson('a cycle (an object inside itself)', path);
    setAdd(open, v);
    let node;
    if (isArray(v)) {
      const items = create(null);
      const length = v.length;
      for (let i = 0; i < length; i++) {
        enter(`${i}`);
        items[i] = read(v[i]);
        leave();
      }
      node = new ArrayNode(items, length);
    } else {
      const prototype = getPrototypeOf(v);
      if (prototype !== ObjectPrototype && prototype !== null) {
        throw notJson('an object that is neither plain nor an array', path);
      }
      const names = keysOf(v);
      const keys = create(null);
      const values = create(null);
      for (let i = 0; i < names.length; i++) {
        const name = names[i];
        enter(name);
        keys[i] = withKeys ? take(name, true) : name;
        values[i] = read(v[name]);
        leave();
      }
      node = new ObjectNode(prototype, keys, values, names.length);
    }
    setDelete(open, v);
    return node;
  }

  const tree = read(value);
  return { tree, strings: arrayOf(strings, count), where };
}

function buildValue(node, texts) {
  if (typeof node !== 'object' || node === null) return node;
  if (node instanceof StringSlot) return texts[node.index];
  if (node instanceof ArrayNode) {
    const items = create(null);
    for (let i = 0; i < node.length; i++) items[i] = buildValue(node.items[i], texts);
    return arrayOf(items, node.length);
  }
  const out = create(null);
  for (let i = 0; i < node.length; i++) {
    const key = node.keys[i];
    out[key instanceof StringSlot ? texts[key.index] : key] = buildValue(node.values[i], texts);
  }
  return node.prototype === null ? out : setPrototypeOf(out, node.prototype);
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
  const { tree, strings, where } = readDocument(value, keys, paths);
  const built = buildDocument(maskStrings(strings, customEntities), (index) => ({
    path: pointerOf(where[index].path),
    key: where[index].key,
  }));
  return { value: buildValue(tree, built.texts), mapping: built.mapping, entities: built.entities };
}

// Every string, keys included, restored; `restoreStrings(strings)` gives
// an array of them restored, in one native call.
function restoreValue(value, restoreStrings) {
  const { tree, strings } = readDocument(value, true, null);
  return buildValue(tree, restoreStrings(strings));
}

module.exports = { anonymizeValue, restoreValue };
