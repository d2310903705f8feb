'use strict';
// Where a string sits in a JSON value: its path as a list of keys (array
// indexes as decimal strings), written as a JSON Pointer (RFC 6901), and
// matched against the caller's path patterns. A pattern is a JSON Pointer
// ('/messages/0/content') or a dotted glob ('messages.*.content', where
// '*' is one key and '**' any number of keys); a pattern that matches a
// path matches everything below it too.
const { optionError } = require('./option-reader');

function escapeKey(key) {
  if (key.indexOf('~') === -1 && key.indexOf('/') === -1) return key;
  return key.replace(/~/g, '~0').replace(/\//g, '~1');
}

// `keys`: an array or an array-like with a length.
function pointerOf(keys) {
  let pointer = '';
  for (let i = 0; i < keys.length; i++) pointer += `/${escapeKey(keys[i])}`;
  return pointer;
}

function unescapeKey(token, where) {
  if (/~(?![01])/.test(token)) throw optionError(`${where} has a '~' not followed by 0 or 1`);
  return token.replace(/~1/g, '/').replace(/~0/g, '~');
}

// Each pattern as a list of keys, '*' and '**' (globs only).
function compilePaths(patterns, where) {
  return patterns.map((pattern, i) => {
    const at = `${where}[${i}]`;
    if (pattern === '') return [];
    if (pattern.startsWith('/')) {
      return pattern.slice(1).split('/').map((token) => ({ key: unescapeKey(token, at) }));
    }
    return pattern.split('.').map((part) => {
      if (part === '') throw optionError(`${at} has an empty key; name such keys with a JSON Pointer`);
      return part === '*' || part === '**' ? part : { key: part };
    });
  });
}

// Whether `pattern` matches keys[0, n) for some n <= length: a prefix of
// the path keys[0, length).
function matchesPrefix(pattern, keys, length, p, k) {
  if (p === pattern.length) return true;
  const part = pattern[p];
  if (part === '**') {
    for (let j = k; j <= length; j += 1) if (matchesPrefix(pattern, keys, length, p + 1, j)) return true;
    return false;
  }
  if (k === length) return false;
  if (part !== '*' && part.key !== keys[k]) return false;
  return matchesPrefix(pattern, keys, length, p + 1, k + 1);
}

function matchesAny(patterns, keys, length) {
  for (let i = 0; i < patterns.length; i++) if (matchesPrefix(patterns[i], keys, length, 0, 0)) return true;
  return false;
}

module.exports = { pointerOf, compilePaths, matchesAny };
