'use strict';

// Yields { offset, bytes } pieces of a stream, each cut just after a line
// feed once it holds chunkBytes or more. No built-in pattern matches across
// a line end, so each piece can be masked on its own; a line longer than a
// chunk is kept whole. A UTF-8 character never contains the byte 0x0a, so
// cuts never split one. The values that do span lines (a private-key block,
// by `multiLineShapes`: [{ opener, maxBytes }] as the module gives them) are
// never cut: a cut moves back to the line where the earliest opener within
// maxBytes before it begins, so such a value, never longer than that, is
// whole in the next piece.
async function* lineChunks(stream, chunkBytes, multiLineShapes = []) {
  const openers = multiLineShapes.map(({ opener, maxBytes }) => ({ opener: Buffer.from(opener), maxBytes }));
  let parts = [];
  let size = 0;
  let cut = 0; // just after the last line feed in parts
  let offset = 0;
  for await (const piece of stream) {
    // Big reads are split so that chunks stay near chunkBytes.
    for (let start = 0; start < piece.length; start += chunkBytes) {
      const part = piece.subarray(start, start + chunkBytes);
      const lineFeed = part.lastIndexOf(0x0a);
      if (lineFeed >= 0) cut = size + lineFeed + 1;
      parts.push(part);
      size += part.length;
      if (size < chunkBytes || cut === 0) continue;
      const pending = parts.length === 1 ? parts[0] : Buffer.concat(parts, size);
      const safe = cutBeforeOpenValues(pending, cut, openers);
      if (safe === 0) {
        parts = [pending]; // an opener near the start: the cut waits for more
        continue;
      }
      yield { offset, bytes: pending.subarray(0, safe) };
      offset += safe;
      const rest = pending.subarray(safe);
      parts = rest.length > 0 ? [rest] : [];
      size = rest.length;
      const lastFeed = rest.lastIndexOf(0x0a);
      cut = lastFeed + 1;
    }
  }
  if (size > 0) yield { offset, bytes: parts.length === 1 ? parts[0] : Buffer.concat(parts, size) };
}

function cutBeforeOpenValues(bytes, cut, openers) {
  let safe = cut;
  for (const { opener, maxBytes } of openers) {
    const at = bytes.indexOf(opener, Math.max(0, cut - maxBytes));
    // (lastIndexOf counts a negative start from the end)
    if (at >= 0 && at < safe) safe = at === 0 ? 0 : bytes.lastIndexOf(0x0a, at - 1) + 1;
  }
  return safe;
}

module.exports = { lineChunks };
