'use strict';

// Yields { offset, bytes } pieces of a stream, each cut just after a line
// feed once it holds chunkBytes or more. No pattern matches across a line
// end, so each piece can be masked on its own; a line longer than a chunk is
// kept whole. A UTF-8 character never contains the byte 0x0a, so cuts never
// split one.
async function* lineChunks(stream, chunkBytes) {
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
      yield { offset, bytes: pending.subarray(0, cut) };
      offset += cut;
      const rest = pending.subarray(cut);
      parts = rest.length > 0 ? [rest] : [];
      size = rest.length;
      cut = 0;
    }
  }
  if (size > 0) yield { offset, bytes: parts.length === 1 ? parts[0] : Buffer.concat(parts, size) };
}

module.exports = { lineChunks };
