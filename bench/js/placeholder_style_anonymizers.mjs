// An anonymizer of every built-in recognizer for each placeholder style,
// or null for a style this build of the library does not have yet (it
// refuses the option as unknown). A style it accepts is checked to make
// what it says, so a table never shows one style's figures under
// another's name.

import crypto from 'node:crypto';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);
const { createAnonymizer } = require(path.join(here, '../../index.js'));

export const STYLES = ['random', 'numbered', 'keyed'];

const OPTIONS = {
  random: () => ({}),
  numbered: () => ({ placeholders: 'numbered' }),
  keyed: () => ({ placeholderKey: crypto.randomBytes(32) }),
};

export const PROBE = 'write to ann@example.com or bob@example.com, then ann@example.com again';

function placeholdersOf(anonymizer) {
  const { anonymizedText } = anonymizer.anonymize(PROBE);
  return anonymizedText.match(/EMAIL_[0-9a-z]+/g) ?? [];
}

// Throws when an accepted style makes placeholders of another shape.
export function checkStyle(style, anonymizer) {
  const [first, second, again] = placeholdersOf(anonymizer);
  const hex = /^EMAIL_[0-9a-f]{32}$/;
  const fault = (what) => new Error(`the ${style} style ${what}: ${[first, second, again].join(', ')}`);
  if (again !== first || second === first) throw fault('does not keep one placeholder per value within a call');
  if (style === 'numbered' && (first !== 'EMAIL_1' || second !== 'EMAIL_2')) throw fault('does not number from 1');
  if (style !== 'numbered' && !(hex.test(first) && hex.test(second))) throw fault('does not make 32 hex digits');
  const [next] = placeholdersOf(anonymizer);
  if (style === 'random' && next === first) throw fault('drew the same placeholder in two calls');
  if (style === 'keyed' && next !== first) throw fault('derived another placeholder for the same value');
  if (style === 'numbered' && next !== 'EMAIL_1') throw fault('does not number a new call from 1');
}

export function styleAnonymizer(style) {
  let anonymizer;
  try {
    anonymizer = createAnonymizer(OPTIONS[style]());
  } catch (error) {
    if (error.code === 'InvalidArg' && /no option named/.test(error.message)) return null;
    throw error;
  }
  checkStyle(style, anonymizer);
  return anonymizer;
}
