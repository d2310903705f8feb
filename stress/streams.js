'use strict';
// Mask streams over the texts that once held a stream's whole input and
// masked it again on every chunk: matches of a multi-line term at every
// line end, chained addresses, a multi-line value the session was seeded
// with. Each must hand out most of its output before the end, restore
// exactly, and take time in proportion to its input: the cost per byte at
// 8x the size stays within 3x of the small one's (quadratic would be 8x).
// Figures are best of three; --long also runs 32 MiB.

const { long, Anonymizer, check } = require('./support');

const anonymizer = new Anonymizer(['email', 'phone']);
const SHAPES = [
  ['a term at every line end', { T: ['\nx'] }, undefined, (n) => `a${'\nx'.repeat(n / 2)}`],
  ['chained addresses', { A: ['12 Elm St\nSpringfield'] }, undefined,
    (n) => '12 Elm St\nSpringfield\n12 Elm St\n'.repeat(n / 32)],
  ['a seeded multi-line value', undefined, { ADDR_1: '12 Elm St\nSpringfield' },
    (n) => 'to 12 Elm St\nSpringfield and ann@example.com\n'.repeat(n / 48)],
];
const SIZES = long ? [1 << 18, 1 << 21, 1 << 25] : [1 << 18, 1 << 21];

function streamOnce(customEntities, seed, text) {
  const session = anonymizer.session(seed);
  const stream = anonymizer.createMaskStream({ customEntities, session });
  const pieces = [];
  stream.on('data', (d) => pieces.push(d));
  const start = process.hrtime.bigint();
  for (let at = 0; at < text.length; at += 4096) stream.write(text.slice(at, at + 4096));
  const before = pieces.reduce((n, p) => n + p.length, 0);
  stream.end();
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  return { ms, before, out: Buffer.concat(pieces).toString(), session };
}

for (const [name, customEntities, seed, make] of SHAPES) {
  const perByte = [];
  for (const size of SIZES) {
    const text = make(size);
    let best = Infinity;
    let last;
    for (let round = 0; round < 3; round++) {
      last = streamOnce(customEntities, seed, text);
      best = Math.min(best, last.ms);
    }
    check(last.session.deanonymize(last.out) === text, `${name}, ${size} bytes: round trip`);
    check(last.before > last.out.length / 2, `${name}, ${size} bytes: ${last.before} of ${last.out.length} before the end`);
    perByte.push(best / text.length);
    console.log(`${name}: ${text.length} bytes in ${best.toFixed(1)} ms, ${last.before} of ${last.out.length} out before the end`);
  }
  for (let i = 1; i < perByte.length; i++) {
    const ratio = perByte[i] / perByte[0];
    console.log(`${name}: cost per byte at ${SIZES[i] / SIZES[0]}x the size: ${ratio.toFixed(2)}x`);
    check(ratio < 3, `${name}: cost per byte grew ${ratio.toFixed(2)}x`);
  }
}
