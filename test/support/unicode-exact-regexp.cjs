'use strict';
// Our patterns as V8 RegExps with the same Unicode semantics: \d is Nd,
// \s is White_Space, \b a boundary between word characters (Alphabetic,
// marks, Nd, Pc, U+200C, U+200D) and the rest. Used by the differential
// test and by the benchmarks' V8 peer.

const WORD = String.raw`[\p{Alphabetic}\p{M}\p{Nd}\p{Pc}\u200C\u200D]`;
const WORD_BOUNDARY = `(?:(?<=${WORD})(?!${WORD})|(?<!${WORD})(?=${WORD}))`;

function toUnicodeExactRegExp(pattern, flags = 'gu') {
  let source = '';
  let inClass = false;
  for (let i = 0; i < pattern.length; i++) {
    const c = pattern[i];
    if (c === '\\') {
      const escaped = pattern[++i];
      if (escaped === 'd') source += String.raw`\p{Nd}`;
      else if (escaped === 's') source += String.raw`\p{White_Space}`;
      else if (escaped === 'b' && !inClass) source += WORD_BOUNDARY;
      else if (/[A-Za-z0-9]/.test(escaped) && !'nrtfv'.includes(escaped)) {
        throw new Error(`no V8 translation for \\${escaped} in ${pattern}`);
      } else source += `\\${escaped}`;
      continue;
    }
    if (c === '[' && !inClass) inClass = true;
    else if (c === ']' && inClass) inClass = false;
    source += c;
  }
  return new RegExp(source, flags);
}

module.exports = { toUnicodeExactRegExp };
