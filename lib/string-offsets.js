'use strict';
// Entities carry UTF-8 byte offsets; JavaScript slices strings by UTF-16
// index. This turns the one into the other in one pass over the text,
// counting each character as the module reads it: a lone surrogate is
// U+FFFD, three bytes.

function utf16Offsets(text, entities) {
  if (typeof text !== 'string') throw new TypeError('toStringOffsets: text must be a string');
  if (!Array.isArray(entities)) throw new TypeError('toStringOffsets: entities must be an array');
  // Every start and end, in increasing byte order (results are sorted
  // already; other orders cost a sort).
  const targets = [];
  entities.forEach((entity, i) => {
    for (const side of ['start', 'end']) {
      const at = entity?.[side];
      if (!Number.isInteger(at) || at < 0) {
        throw new TypeError(`toStringOffsets: entities[${i}].${side} must be a byte offset`);
      }
      targets.push({ at, i, side });
    }
  });
  let sorted = true;
  for (let k = 1; k < targets.length; k++) if (targets[k].at < targets[k - 1].at) sorted = false;
  if (!sorted) targets.sort((a, b) => a.at - b.at);

  const out = entities.map(() => ({ start: 0, end: 0 }));
  let unit = 0;
  let byte = 0;
  for (const { at, i, side } of targets) {
    while (byte < at && unit < text.length) {
      const c = text.charCodeAt(unit);
      if (c < 0x80) {
        byte += 1;
        unit += 1;
      } else if (c < 0x800) {
        byte += 2;
        unit += 1;
      } else if (c >= 0xd800 && c <= 0xdbff && unit + 1 < text.length) {
        const next = text.charCodeAt(unit + 1);
        const pair = next >= 0xdc00 && next <= 0xdfff;
        byte += pair ? 4 : 3;
        unit += pair ? 2 : 1;
      } else {
        byte += 3;
        unit += 1;
      }
    }
    if (byte !== at) {
      throw new RangeError(
        `toStringOffsets: entities[${i}].${side} (${at}) is ${byte < at ? 'past the end of the text' : 'inside a character'}`,
      );
    }
    out[i][side] = unit;
  }
  return out;
}

module.exports = { toStringOffsets: utf16Offsets };
