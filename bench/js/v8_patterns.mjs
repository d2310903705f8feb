// The six built-in patterns for V8's RegExp, read from the engine's source
// so the JavaScript peers cannot drift from it: as a Node user would paste
// them (ASCII \d, \s and \b), and translated to match exactly what our
// engine matches (Unicode \d, \s and word boundary).

import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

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

const WORD = String.raw`[\p{Alphabetic}\p{M}\p{Nd}\p{Pc}\u200C\u200D]`;
const WORD_BOUNDARY = `(?:(?<=${WORD})(?!${WORD})|(?<!${WORD})(?=${WORD}))`;

export function toUnicodeExact(pattern) {
  let source = '';
  let inClass = false;
  for (let i = 0; i < pattern.length; i++) {
    const c = pattern[i];
    if (c === '\\') {
      const escaped = pattern[++i];
      if (escaped === 'd') source += String.raw`\p{Nd}`;
      else if (escaped === 's') source += String.raw`\p{White_Space}`;
      else if (escaped === 'b' && !inClass) source += WORD_BOUNDARY;
      else source += `\\${escaped}`;
      continue;
    }
    if (c === '[' && !inClass) inClass = true;
    else if (c === ']' && inClass) inClass = false;
    source += c;
  }
  return new RegExp(source, 'gu');
}

export function toNaive(pattern) {
  return new RegExp(pattern, 'g');
}
