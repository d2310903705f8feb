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
const slice = bindCall(Array.prototype.slice);
const join = bindCall(Array.prototype.join);
const Uint32ArrayCtor = Uint32Array;
const SetCtor = Set;
const setHas = bindCall(Set.prototype.has);
const setAdd = bindCall(Set.prototype.add);
const setDelete = bindCall(Set.prototype.delete);

const MASK_OPTION_NAMES = ['keys', 'paths', 'customEntities'];

// Arrays whose every element is an own property (Array.from and slice
// define, never set, them): assigning to such an element never reaches a
// setter on Array.prototype, and the array stays fast. slice is the fast
// way while it makes plain arrays, which is checked once per document:
// it asks Array.prototype.constructor and Array[Symbol.species] which
// class to make.
// Blanks to slice from, grown by doubling as larger lists are asked for,
// up to a bound on what is kept.
let BLANKS = arrayFrom(ArrayCtor, { __proto__: null, length: 64 });
const MOST_BLANKS = 1 << 16;
const ArrayPrototype = Array.prototype;
const getOwnPropertyDescriptor = Object.getOwnPropertyDescriptor;
const speciesGetter = getOwnPropertyDescriptor(ArrayCtor, Symbol.species).get;
const definedBlank = (length) => arrayFrom(ArrayCtor, { __proto__: null, length });
function slicedBlank(length) {
  if (length > BLANKS.length) {
    if (length > MOST_BLANKS) return definedBlank(length);
    let size = BLANKS.length;
    while (size < length) size *= 2;
    BLANKS = definedBlank(size);
  }
  return slice(BLANKS, 0, length);
}
let blankArray = slicedBlank;

function chooseBlankArrays() {
  const species = getOwnPropertyDescriptor(ArrayCtor, Symbol.species);
  const plain = ArrayPrototype.constructor === ArrayCtor && species !== undefined && species.get === speciesGetter;
  blankArray = plain ? slicedBlank : definedBlank;
}

// A list that grows by doubling, into blank arrays.
function grown(list) {
  const bigger = blankArray(2 * list.length);
  for (let i = 0; i < list.length; i++) bigger[i] = list[i];
  return bigger;
}

// A string to mask: its index in the document's list, and where it is.
class StringSlot {
  constructor(index, container, key, isKey) {
    this.index = index;
    this.container = container;
    this.key = key;
    this.isKey = isKey;
  }
}

// `parent` and `key`: where the container is (null at the top).
class ArrayNode {
  constructor(parent, key) {
    this.parent = parent;
    this.key = key;
    this.items = null;
  }
}

class ObjectNode {
  constructor(parent, key, prototype) {
    this.parent = parent;
    this.key = key;
    this.prototype = prototype;
    this.keys = null;
    this.values = null;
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

// The keys from the top down to `container`'s member `key` (a container
// null: the top value itself).
function keysTo(container, key) {
  let length = 0;
  for (let c = container; c !== null; c = c.parent) length++;
  const keys = blankArray(length);
  for (let c = container, k = key; c !== null; k = c.key, c = c.parent) keys[--length] = k;
  return keys;
}

// Reads a value into a tree whose strings to mask are StringSlots,
// listed in `strings` and `slots`. `paths` (compiled patterns or null)
// limits which strings count; `withKeys` makes keys count too.
class DocumentReader {
  constructor(withKeys, paths) {
    this.withKeys = withKeys;
    this.paths = paths;
    this.strings = blankArray(16);
    this.slots = blankArray(16);
    this.count = 0;
    this.path = paths === null ? null : blankArray(16);  // the keys down to here, when paths need them
    this.depth = 0;
    this.open = new SetCtor();
  }

  enter(key) {
    if (this.depth === this.path.length) this.path = grown(this.path);
    this.path[this.depth++] = key;
  }

  take(string, container, key, isKey) {
    if (this.paths !== null && !matchesAny(this.paths, this.path, this.depth)) return string;
    if (this.count === this.strings.length) {
      this.strings = grown(this.strings);
      this.slots = grown(this.slots);
    }
    const slot = new StringSlot(this.count, container, key, isKey);
    this.strings[this.count] = string;
    this.slots[this.count++] = slot;
    return slot;
  }

  // `v` is `container`'s member `key` (container null: the top value).
  read(v, container, key) {
    switch (typeof v) {
      case 'string':
        return this.take(v, container, key, false);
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
    if (setHas(this.open, v)) throw notJson('a cycle (an object inside itself)', keysTo(container, key));
    setAdd(this.open, v);
    const tracksPath = this.path !== null;
    let node;
    if (isArray(v)) {
      node = new ArrayNode(container, key);
      const length = v.length;
      const items = blankArray(length);
      for (let i = 0; i < length; i++) {
        const index = `${i}`;
        if (tracksPath) this.enter(index);
        items[i] = this.read(v[i], node, index);
        if (tracksPath) this.depth--;
      }
      node.items = items;
    } else {
      const prototype = getPrototypeOf(v);
      if (prototype !== ObjectPrototype && prototype !== null) {
        throw notJson('an object that is neither plain nor an array', keysTo(container, key));
      }
      node = new ObjectNode(container, key, prototype);
      const names = keysOfObject(v);  // a new array of own elements
      const values = blankArray(names.length);
      for (let i = 0; i < names.length; i++) {
        const name = names[i];
        if (tracksPath) this.enter(name);
        if (this.withKeys) names[i] = this.take(name, node, name, true);
        values[i] = this.read(v[name], node, name);
        if (tracksPath) this.depth--;
      }
      node.keys = names;
      node.values = values;
    }
    setDelete(this.open, v);
    return node;
  }
}

function readDocument(value, withKeys, paths) {
  chooseBlankArrays();
  const reader = new DocumentReader(withKeys, paths);
  const tree = reader.read(value, null, undefined);
  const { slots, count } = reader;
  const strings = reader.strings;
  strings.length = count;
  return {
    tree,
    strings,
    keysOf: (i) => keysTo(slots[i].container, slots[i].key),
    isKey: (i) => slots[i].isKey,
  };
}

// A property defined rather than set where Object.prototype has the name
// (a setter's, __proto__): setting it would reach the prototype.
const DATA = { __proto__: null, value: undefined, writable: true, enumerable: true, configurable: true };

function buildValue(node, texts) {
  const build = (child) => {
    if (typeof child !== 'object' || child === null) return child;
    if (child instanceof StringSlot) return texts[child.index];
    if (child instanceof ArrayNode) {
      const { items } = child;
      const out = blankArray(items.length);
      for (let i = 0; i < items.length; i++) out[i] = build(items[i]);
      return out;
    }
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

// The strings as they cross into the engine: joined by line breaks, with
// each one's length (node/src/joined_strings.hpp).
function joined(strings) {
  const lengths = new Uint32ArrayCtor(strings.length);
  for (let i = 0; i < strings.length; i++) lengths[i] = strings[i].length;
  return { text: join(strings, '\n'), lengths };
}

// The value read for masking, by the options: its tree, its strings as
// they cross, and where each string is.
function readToMask(value, options) {
  const { keys, paths, customEntities } = readMaskOptions(options);
  const { tree, strings, keysOf, isKey } = readDocument(value, keys, paths);
  const { text, lengths } = joined(strings);
  return { tree, text, lengths, customEntities, keysOf, isKey };
}

// `maskStrings(text, lengths, customEntities)` masks the document's
// strings (joined) in one native call and returns its packed result.
function anonymizeValue(value, options, maskStrings, buildDocument) {
  const { tree, text, lengths, customEntities, keysOf, isKey } = readToMask(value, options);
  // A string's place is written once, for its first entity.
  let last = -1;
  let place;
  const built = buildDocument(maskStrings(text, lengths, customEntities), (index) => {
    if (index !== last) {
      last = index;
      place = { path: pointerOf(keysOf(index)), key: isKey(index) };
    }
    return place;
  });
  return { value: buildValue(tree, built.texts), mapping: built.mapping, entities: built.entities };
}

// The masked value alone: `maskStrings(text, lengths, customEntities)`
// gives the masked strings (an array-like); the mapping stays in the
// session.
function maskValue(value, options, maskStrings) {
  const { tree, text, lengths, customEntities } = readToMask(value, options);
  return buildValue(tree, maskStrings(text, lengths, customEntities));
}

// Every string, keys included, restored; `restoreStrings(text, lengths)`
// gives them restored (an array-like), in one native call.
function restoreValue(value, restoreStrings) {
  const { tree, strings } = readDocument(value, true, null);
  const { text, lengths } = joined(strings);
  return buildValue(tree, restoreStrings(text, lengths));
}

module.exports = { anonymizeValue, maskValue, restoreValue };
