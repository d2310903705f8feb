'use strict';

// Every placeholder ends in "_" and 32 random hex digits; the digits alone
// tell placeholders apart, and no other text can hold them by chance.
const PLACEHOLDER_TAIL = /_[0-9a-f]{32}/g;
const TAIL_LENGTH = 33;

// Chunks are masked apart, so a value seen in two chunks comes back with two
// placeholders. The merger keeps the first one for each value and rewrites
// later chunks' own placeholders to it. It must see the chunks in input order.
class PlaceholderMerger {
  constructor() {
    this.placeholderByValue = new Map();
  }

  // Returns the chunk's masked text, rewritten to the first placeholders.
  merge({ anonymizedText, mapping }) {
    const renames = new Map();
    for (const [placeholder, value] of Object.entries(mapping)) {
      const first = this.placeholderByValue.get(value);
      if (first === undefined) {
        this.placeholderByValue.set(value, placeholder);
      } else if (first !== placeholder) {
        if (!endsInTail(placeholder)) throw new Error('the module returned a placeholder of an unknown shape');
        renames.set(placeholder.slice(-TAIL_LENGTH), { from: placeholder, to: first });
      }
    }
    return renames.size > 0 ? rewrite(anonymizedText, renames) : anonymizedText;
  }

  placeholderFor(value) {
    return this.placeholderByValue.get(value);
  }

  // [placeholder, value] in order of first appearance.
  *entries() {
    for (const [value, placeholder] of this.placeholderByValue) yield [placeholder, value];
  }
}

function endsInTail(placeholder) {
  return placeholder.length >= TAIL_LENGTH && /_[0-9a-f]{32}$/.test(placeholder);
}

// One pass over the text: each candidate tail is looked up, and replaced only
// where the whole placeholder stands before it.
function rewrite(text, renames) {
  let out = '';
  let copied = 0;
  for (const match of text.matchAll(PLACEHOLDER_TAIL)) {
    const rename = renames.get(match[0]);
    if (rename === undefined) continue;
    const end = match.index + TAIL_LENGTH;
    const start = end - rename.from.length;
    if (start < copied || !text.startsWith(rename.from, start)) continue;
    out += text.slice(copied, start) + rename.to;
    copied = end;
  }
  return out + text.slice(copied);
}

module.exports = { PlaceholderMerger };
