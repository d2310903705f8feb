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
  const chain = create(null);  // the objects walked
  let chainLength = 0;
  let proxies = 0;
  let all = null;  // every name, once a prototype has some
  let listed = null;
  let count = own.length;
  for (let holder = object; ;) {
    if (isProxy(holder) && ++proxies > MOST_PROXIES) throw new RangeErrorCtor('Maximum call stack size exceeded');
    const above = getPrototypeOf(holder);
    if (above === null) break;
    chain[chainLength++] = holder;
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
      for (let j = 0; j < chainLength && !shadowed; j++) shadowed = hasOwn(chain[j], name);
      if (!shadowed) all[count++] = name;
    }
    holder = above;
  }
  if (all === null) return own;
  all.length = count;
  return arrayFrom(ArrayCtor, all);
}

// [placeholders, values, lengths] of `mapping`: the names and the values
// each joined by line breaks, and a Uint32Array of every name's UTF-16
// length, then every value's (SKIPPED for a name left out, whose value is
// empty). An entry the binding refuses comes back alone: [name, value].
function readMapping(mapping) {
  const names = namesOf(mapping);  // the host's TypeError for null and undefined
  const object = ObjectCtor(mapping);
  const count = names.length;
  const placeholders = join(names, '\n');
  const mayHoldNul = indexOf(placeholders, '\0') !== -1;
  const lengths = new Uint32ArrayCtor(2 * count);
  // Each name, once joined, gives its place to its value.
  for (let i = 0; i < count; i++) {
    const name = names[i];
    lengths[i] = name.length;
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
  return [placeholders, join(names, '\n'), lengths];
}

module.exports = { readMapping };
