'use strict';
// A mapping object read for the engine in one pass. The binding calls
// readMapping (node/src/joined_mapping.hpp) once it has checked the call's
// receiver and text, and splits what comes back into the engine's entries:
// one crossing for the whole mapping, where reading it from the native side
// took several Node-API calls and a string copy per entry.
//
// The entries are those the binding's own reading gave: the names Node-API
// lists (enumerable strings, own first, then the prototypes'), each kept if
// it is an own property when its turn comes and its value is not
// undefined. Each value is read once, in that order. The first entry the
// binding refuses (a name with a NUL byte, a value that is no string) ends
// the pass and goes back as it is, for the binding to word its error.
//
// Every built-in used here is taken as the package loads.
const { types } = require('node:util');
const { bindCall } = require('./result-builder');

const keysOf = Object.keys;
const hasOwn = Object.hasOwn;
const getPrototypeOf = Object.getPrototypeOf;
const create = Object.create;
const ObjectCtor = Object;
const ArrayCtor = Array;
const arrayFrom = bindCall(Array.from);
const join = bindCall(Array.prototype.join);
const indexOf = bindCall(String.prototype.indexOf);
const Uint32ArrayCtor = Uint32Array;
const RangeErrorCtor = RangeError;
const SetCtor = Set;
const setHas = bindCall(Set.prototype.has);
const setAdd = bindCall(Set.prototype.add);
const isProxy = types.isProxy;

// A value length that marks an entry left out.
const SKIPPED = 0xffffffff;
// The Proxies V8 follows up one prototype chain before it gives up as on
// a stack overflow (a Proxy may be its own prototype).
const MOST_PROXIES = 100 * 1024;

// The names as Node-API lists them (V8's key collection with prototypes):
// the object's own enumerable ones, then each prototype's up the chain, an
// object's taken before its prototype is asked for. A name comes once, and
// not at all where an object below has it as its own, enumerable or not.
function namesOf(object) {
  const own = keysOf(object);
  // The objects walked: the first one alone, the rest in a store made
  // only for a longer chain.
  let first = null;
  let chain = null;
  let chainLength = 0;
  let proxies = 0;
  let all = null;  // every name, once a prototype has some
  let listed = null;
  let count = own.length;
  for (let holder = object; ;) {
    if (isProxy(holder) && ++proxies > MOST_PROXIES) throw new RangeErrorCtor('Maximum call stack size exceeded');
    const above = getPrototypeOf(holder);
    if (above === null) break;
    if (chainLength === 0) {
      first = holder;
    } else {
      if (chain === null) chain = create(null);
      chain[chainLength] = holder;
    }
    chainLength++;
    const inherited = keysOf(above);
    if (inherited.length !== 0 && all === null) {
      all = create(null);
      listed = new SetCtor();
      for (let i = 0; i < count; i++) {
        all[i] = own[i];
        setAdd(listed, own[i]);
      }
    }
    for (let i = 0; i < inherited.length; i++) {
      const name = inherited[i];
      if (setHas(listed, name)) continue;
      setAdd(listed, name);
      let shadowed = false;
      for (let j = 0; j < chainLength && !shadowed; j++) shadowed = hasOwn(j === 0 ? first : chain[j], name);
      if (!shadowed) all[count++] = name;
    }
    holder = above;
  }
  if (all === null) return own;
  all.length = count;
  return arrayFrom(ArrayCtor, all);
}

// The units of the `count` strings whose lengths start at `at`, joined.
function joinedUnits(lengths, at, count) {
  let units = count === 0 ? 0 : count - 1;
  for (let i = at; i < at + count; i++) units += lengths[i] === SKIPPED ? 0 : lengths[i];
  return units;
}

// `list` joined by line breaks (each string's length at lengths[at + i]):
// one string, or, past `mostUnits` units, [strings, counts]: consecutive
// groups, each joined, and how many strings each holds.
function joinedIn(list, lengths, at, mostUnits) {
  if (joinedUnits(lengths, at, list.length) <= mostUnits) return join(list, '\n');
  const texts = create(null);
  const counts = create(null);
  let groups = 0;
  for (let first = 0; first < list.length; groups++) {
    const group = create(null);
    let size = 0;
    let units = 0;
    do {
      const length = lengths[at + first + size] === SKIPPED ? 0 : lengths[at + first + size];
      units += (size === 0 ? 0 : 1) + length;
      if (size !== 0 && units > mostUnits) break;
      group[size] = list[first + size];
      size++;
    } while (first + size < list.length);
    group.length = size;
    texts[groups] = join(arrayFrom(ArrayCtor, group), '\n');
    counts[groups] = size;
    first += size;
  }
  texts.length = groups;
  const sizes = new Uint32ArrayCtor(groups);
  for (let g = 0; g < groups; g++) sizes[g] = counts[g];
  return [arrayFrom(ArrayCtor, texts), sizes];
}

function anyHoldsNul(joined) {
  if (typeof joined === 'string') return indexOf(joined, '\0') !== -1;
  const texts = joined[0];
  for (let i = 0; i < texts.length; i++) {
    if (indexOf(texts[i], '\0') !== -1) return true;
  }
  return false;
}

// [placeholders, values, lengths] of `mapping`: the names and the values
// each joined by line breaks (joinedIn), and a Uint32Array of every name's
// UTF-16 length, then every value's (SKIPPED for a name left out, whose
// value is empty). An entry the binding refuses comes back alone:
// [name, value]. A joined list is cut into groups past `mostUnits`.
function readMappingJoinedUpTo(mapping, mostUnits) {
  const names = namesOf(mapping);  // the host's TypeError for null and undefined
  const object = ObjectCtor(mapping);
  const count = names.length;
  const lengths = new Uint32ArrayCtor(2 * count);
  for (let i = 0; i < count; i++) lengths[i] = names[i].length;
  const placeholders = joinedIn(names, lengths, 0, mostUnits);
  const mayHoldNul = anyHoldsNul(placeholders);
  // Each name, once joined, gives its place to its value.
  for (let i = 0; i < count; i++) {
    const name = names[i];
    names[i] = '';
    if (!hasOwn(object, name)) {
      lengths[count + i] = SKIPPED;
      continue;
    }
    if (mayHoldNul && indexOf(name, '\0') !== -1) return [name, undefined];
    const value = object[name];
    if (typeof value === 'string') {
      names[i] = value;
      lengths[count + i] = value.length;
    } else if (value === undefined) {
      lengths[count + i] = SKIPPED;
    } else {
      return [name, value];
    }
  }
  return [placeholders, joinedIn(names, lengths, count, mostUnits), lengths];
}

// Groups stay well under V8's longest string, 2^29 - 24 units.
const MOST_JOINED_UNITS = 2 ** 28;

const readMapping = (mapping) => readMappingJoinedUpTo(mapping, MOST_JOINED_UNITS);

module.exports = { readMapping, readMappingJoinedUpTo };
