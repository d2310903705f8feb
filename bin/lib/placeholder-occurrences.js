'use strict';

// Every placeholder ends in "_" and 32 random hex digits; the digits alone
// tell placeholders apart, and no other text can hold them by chance.
const PLACEHOLDER_TAIL = /_[0-9a-f]{32}/g;
const TAIL_LENGTH = 33;

// Where each of `placeholders` stands in `text`: pairs of (UTF-16 start,
// index into placeholders), in text order. Found in the worker that masked
// the chunk, so the main thread's rewrite reads no text.
function placeholderOccurrences(text, placeholders) {
  const byTail = new Map();
  placeholders.forEach((placeholder, index) => {
    if (!endsInTail(placeholder)) throw new Error('the module returned a placeholder of an unknown shape');
    byTail.set(placeholder.slice(-TAIL_LENGTH), index);
  });
  const found = [];
  let copied = 0;
  for (const match of text.matchAll(PLACEHOLDER_TAIL)) {
    const index = byTail.get(match[0]);
    if (index === undefined) continue;
    const start = match.index + TAIL_LENGTH - placeholders[index].length;
    if (start < copied || !text.startsWith(placeholders[index], start)) continue;
    found.push(start, index);
    copied = match.index + TAIL_LENGTH;
  }
  return Int32Array.from(found);
}

// "_" and 32 lower-case hex digits at the end; called once per placeholder,
// so without a regular expression.
function endsInTail(placeholder) {
  const from = placeholder.length - TAIL_LENGTH;
  if (from < 0 || placeholder.charCodeAt(from) !== 0x5f) return false;
  for (let i = from + 1; i < placeholder.length; i++) {
    const c = placeholder.charCodeAt(i);
    if (!((c >= 0x30 && c <= 0x39) || (c >= 0x61 && c <= 0x66))) return false;
  }
  return true;
}

module.exports = { placeholderOccurrences };
