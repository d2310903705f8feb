// The built-in patterns for V8's RegExp, from the engine's own table so
// the JavaScript peers cannot drift from it: as a Node user would paste
// them (ASCII \d, \s and \b), and translated to match exactly what our
// engine matches (Unicode \d, \s and word boundary).

import { createRequire } from 'node:module';
const require = createRequire(import.meta.url);
const { toUnicodeExactRegExp } = require('../../test/support/unicode-exact-regexp.cjs');
const { builtinTypes } = require('../../lib/builtin-types.js');

// { constant, entityType, label, pattern } per type, in the engine's tie order.
export function readBuiltinPatterns() {
  return builtinTypes.map((row) => ({ constant: row.kind, entityType: row.entityType, label: row.label, pattern: row.pattern }));
}

export function toUnicodeExact(pattern) {
  return toUnicodeExactRegExp(pattern, 'gu');
}

export function toNaive(pattern) {
  return new RegExp(pattern, 'g');
}
