// The six built-in patterns for V8's RegExp, read from the engine's source
// so the JavaScript peers cannot drift from it: as a Node user would paste
// them (ASCII \d, \s and \b), and translated to match exactly what our
// engine matches (Unicode \d, \s and word boundary).

import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';
const { toUnicodeExactRegExp } = createRequire(import.meta.url)('../../tools/unicode-exact-regexp.cjs');

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

// Pattern order and placeholder labels, as the engine has them.
export const BUILTIN_TYPES = [
  { constant: 'Email', entityType: 'email', label: 'EMAIL' },
  { constant: 'Phone', entityType: 'phone', label: 'PHONE' },
  { constant: 'Ssn', entityType: 'ssn', label: 'SSN' },
  { constant: 'CreditCard', entityType: 'creditcard', label: 'CREDIT_CARD' },
  { constant: 'IpAddress', entityType: 'ipaddress', label: 'IP_ADDRESS' },
  { constant: 'Url', entityType: 'url', label: 'URL' },
];

export function readBuiltinPatterns() {
  const source = fs.readFileSync(path.join(repoRoot, 'core/src/detection/patterns.hpp'), 'utf8');
  const found = new Map();
  for (const [, name, pattern] of source.matchAll(/\bk(\w+)Pattern\s*=\s*R"\((.*?)\)";/gs)) found.set(name, pattern);
  return BUILTIN_TYPES.map((t) => {
    if (!found.has(t.constant)) throw new Error(`patterns.hpp has no k${t.constant}Pattern`);
    return { ...t, pattern: found.get(t.constant) };
  });
}

export function toUnicodeExact(pattern) {
  return toUnicodeExactRegExp(pattern, 'gu');
}

export function toNaive(pattern) {
  return new RegExp(pattern, 'g');
}
