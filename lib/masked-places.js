'use strict';
// Masking the strings at chosen places of a structure (a message list, a
// prompt) in one native call: every string and JSON value to mask goes
// into one array for session.anonymizeJsonValue, so a value keeps one
// placeholder across all of them, and the structure is rebuilt with the
// masked values. The input is not changed: what lies on the way to a
// masked place is copied, everything else is shared.

// What a place holds: text, JSON text (tool-call arguments: parsed, masked
// as JSON values, written back with JSON.stringify; text that does not
// parse is masked as text), or a JSON value.
const { isObject } = require('./option-reader');

const TEXT = 'text';
const JSON_TEXT = 'json-text';
const JSON_VALUE = 'json';

function shapeError(message) {
  const error = new TypeError(message);
  error.code = 'InvalidArg';
  return error;
}


function valueAt(root, path) {
  let node = root;
  for (const key of path) node = node[key];
  return node;
}

function parsedOrText(text) {
  try {
    return { kind: JSON_TEXT, value: JSON.parse(text) };
  } catch (_) {
    return { kind: TEXT, value: text };
  }
}

// Copies root and each object or array on the way to every place, once
// each however many places lie below it, and sets the new values.
function replaced(root, places, values) {
  const copies = new Map();
  const copyOf = (node) => {
    let copy = copies.get(node);
    if (copy === undefined) {
      copy = Array.isArray(node) ? node.slice() : { ...node };
      copies.set(node, copy);
    }
    return copy;
  };
  const top = copyOf(root);
  places.forEach((place, i) => {
    let from = root;
    let to = top;
    const last = place.path.length - 1;
    for (let depth = 0; depth < last; depth += 1) {
      const key = place.path[depth];
      from = from[key];
      to[key] = copyOf(from);
      to = to[key];
    }
    to[place.path[last]] = values[i];
  });
  return top;
}

// places: [{ path: [key, …], kind }]. customEntities as anonymizeJson takes them.
function maskPlaces(session, root, places, customEntities) {
  const read = places.map((place) => {
    const value = valueAt(root, place.path);
    return place.kind === JSON_TEXT ? parsedOrText(value) : { kind: place.kind, value };
  });
  if (read.length === 0) return replaced(root, [], []);
  const options = customEntities === undefined ? undefined : { customEntities };
  const masked = session.anonymizeJsonValue(
    read.map((entry) => entry.value),
    options,
  );
  const values = read.map((entry, i) => {
    if (entry.kind !== JSON_TEXT) return masked[i];
    const text = JSON.stringify(masked[i]);
    // Arguments with nothing masked go out as they came, spacing and all.
    return text === JSON.stringify(entry.value) ? valueAt(root, places[i].path) : text;
  });
  return replaced(root, places, values);
}

module.exports = { TEXT, JSON_TEXT, JSON_VALUE, maskPlaces, shapeError, isObject };
