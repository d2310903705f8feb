'use strict';

// Chunks are masked apart, so a value seen in two chunks comes back with two
// placeholders. The merger keeps the first one for each value and rewrites
// later chunks' own placeholders to it. It must see the chunks in input order.
// Values are known by their JSON text, which the workers make: the mapping
// file needs it anyway, and it names each value as uniquely.
class PlaceholderMerger {
  constructor() {
    this.placeholderByValue = new Map();
    this.added = [];
  }

  // A chunk as mask-text.js's createChunkMasker gives it. Returns its masked
  // text, rewritten to the first placeholders.
  merge({ anonymizedText, placeholders, valuesJson, occurrences }) {
    let renames = null; // by index into placeholders
    for (let i = 0; i < placeholders.length; i++) {
      const first = this.placeholderByValue.get(valuesJson[i]);
      if (first === undefined) {
        this.placeholderByValue.set(valuesJson[i], placeholders[i]);
        this.added.push([placeholders[i], valuesJson[i]]);
      } else if (first !== placeholders[i]) {
        (renames ??= [])[i] = first;
      }
    }
    if (renames === null) return anonymizedText;
    let out = '';
    let copied = 0;
    for (let k = 0; k < occurrences.length; k += 2) {
      const index = occurrences[k + 1];
      const to = renames[index];
      if (to === undefined) continue;
      const start = occurrences[k];
      out += anonymizedText.slice(copied, start) + to;
      copied = start + placeholders[index].length;
    }
    return out + anonymizedText.slice(copied);
  }

  placeholderFor(value) {
    return this.placeholderByValue.get(JSON.stringify(value));
  }

  // [placeholder, value as JSON] of the values first seen since the last
  // call, in order of first appearance.
  takeNewEntries() {
    const added = this.added;
    this.added = [];
    return added;
  }
}

module.exports = { PlaceholderMerger };
