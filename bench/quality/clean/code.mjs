// Source code in the style of JavaScript and C++: numeric literals, hex
// constants, masks, seeds, epoch timestamps, ports and version strings.
import { fourPartVersion, hexHash, semver } from './numbers.mjs';

const capital = (word) => word.replace(/\W/g, '').replace(/^./, (c) => c.toUpperCase());
const pascal = (f) => capital(f.word.adjective()) + capital(f.word.noun());
const camel = (f) => pascal(f).replace(/^./, (c) => c.toLowerCase());
const constant = (f) => `${f.word.noun()}_${f.word.noun()}`.replace(/\W/g, '_').toUpperCase();

const LINES = [
  (f, b) => b.add(`const ${constant(f)} = ${f.number.int(100000)};`),
  (f, b) => b.add(`#define ${constant(f)} ${f.helpers.arrayElement([256, 1024, 4096, 65535, 65536, 1048576])}`),
  (f, b) => b.add(`static constexpr uint32_t k${pascal(f)} = 0x${hexHash(f, 8).toUpperCase()}u;`),
  (f, b) => b.add(`constexpr uint64_t k${pascal(f)}Seed = 0x${hexHash(f, 16)}ULL;`),
  (f, b) => b.add(`constexpr double k${pascal(f)} = ${f.number.float({ min: 0, max: 10, fractionDigits: 6 })};`),
  (f, b) => b.add(`const ${camel(f)} = [${Array.from({ length: 6 }, () => `0x${hexHash(f, 2)}`).join(', ')}];`),
  (f, b) => b.add(`  for (let i = 0; i < ${f.number.int(5000)}; i += ${f.number.int({ min: 1, max: 16 })}) total += table[i] * ${f.number.float({ min: 0, max: 2, fractionDigits: 2 })};`),
  (f, b) => b.add(`  if (elapsed > ${f.helpers.arrayElement([1000, 30000, 86400000, 3600000])}) throw new Error('timed out');`),
  (f, b) => b.add(`export const VERSION = '${semver(f)}';`),
  (f, b) => fourPartVersion(f, b.add('static const char kVersion[] = "')).add('";'),
  (f, b) => b.add(`  const ${camel(f)}At = ${f.number.int({ min: 1400000000, max: 1800000000 })};  // epoch seconds`),
  (f, b) => b.add(`  server.listen(${f.helpers.arrayElement([3000, 8080, 8443, 5432, 6379, 27017])}, 'localhost');`),
  (f, b) => b.add(`  assert.equal(fnv1a(${camel(f)}), ${f.number.int({ min: 0, max: 4294967295 })});`),
  (f, b) => b.add(`  ${camel(f)}.resize(${f.number.int(1 << 20)}, 0x${hexHash(f, 4)});`),
  (f, b) => b.add(`  // ${f.hacker.phrase()}`),
  (f, b) => b.add(`function ${camel(f)}(${camel(f)}, ${camel(f)}) {`),
  (f, b) => b.add(`  return (${camel(f)} & 0x${hexHash(f, 4)}) >>> ${f.number.int(31)};`),
  (f, b) => b.add('}'),
];

export function writeCode(f, b, bytes) {
  const end = b.bytes + bytes;
  while (b.bytes < end) {
    f.helpers.arrayElement(LINES)(f, b);
    b.add('\n');
  }
}
