'use strict';

// The complete lines of a stream, as they arrive: for each piece read, the
// lines it completed, each { bytes, offset, number } without its line feed
// (offset: of its first byte; number: from 1). A last line without a line
// feed comes at the end. Only the line being read is held.
async function* inputLines(stream) {
  let parts = [];
  let size = 0; // of parts
  let offset = 0; // of the line in parts
  let number = 1;
  for await (const piece of stream) {
    const lines = [];
    let start = 0;
    for (let feed = piece.indexOf(0x0a); feed >= 0; feed = piece.indexOf(0x0a, start)) {
      const head = piece.subarray(start, feed);
      const bytes = parts.length === 0 ? head : Buffer.concat([...parts, head], size + head.length);
      lines.push({ bytes, offset, number: number++ });
      offset += bytes.length + 1;
      parts = [];
      size = 0;
      start = feed + 1;
    }
    if (start < piece.length) {
      parts.push(piece.subarray(start));
      size += piece.length - start;
    }
    if (lines.length > 0) yield lines;
  }
  if (size > 0) yield [{ bytes: Buffer.concat(parts, size), offset, number }];
}

module.exports = { inputLines };
