'use strict';

// The member names of a JSON text's top-level object, decoded, in order.
// JSON.parse keeps only the last of two equal names, silently; callers that
// must not lose one look here first. Only called on text JSON.parse took.
function topLevelNames(text) {
  const names = [];
  let i = 0;
  const space = () => {
    while (i < text.length && ' \t\n\r'.includes(text[i])) i++;
  };
  const stringEnd = (from) => {
    let j = from + 1;
    while (text[j] !== '"') j += text[j] === '\\' ? 2 : 1;
    return j + 1;
  };
  // Skips one value; strings are skipped whole, so brackets in them do not count.
  const skipValue = () => {
    let depth = 0;
    while (i < text.length) {
      const c = text[i];
      if (c === '"') {
        i = stringEnd(i);
        if (depth === 0) return;
        continue;
      }
      if (depth === 0 && (c === ',' || c === '}' || ' \t\n\r'.includes(c))) return;
      if (c === '{' || c === '[') {
        depth++;
      } else if (c === '}' || c === ']') {
        depth--;
        if (depth === 0) {
          i++;
          return;
        }
      }
      i++;
    }
  };
  space();
  if (text[i] !== '{') return names;
  i++;
  for (;;) {
    space();
    if (text[i] !== '"') return names; // '}' of an empty object
    const end = stringEnd(i);
    names.push(JSON.parse(text.slice(i, end)));
    i = end;
    space();
    i++; // ':'
    space();
    skipValue();
    space();
    if (text[i] !== ',') return names;
    i++;
  }
}

// The first name that appears twice, or undefined.
function repeatedTopLevelName(text) {
  const seen = new Set();
  for (const name of topLevelNames(text)) {
    if (seen.has(name)) return name;
    seen.add(name);
  }
  return undefined;
}

module.exports = { topLevelNames, repeatedTopLevelName };
