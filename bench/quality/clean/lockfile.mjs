// Lock-file JSON as npm writes it: versions, ranges, integrity hashes and
// resolved tarball addresses (on a made-up registry host).
import { semver } from './numbers.mjs';

const packageName = (f) => f.helpers.arrayElement([
  () => f.helpers.slugify(`${f.word.adjective()}-${f.word.noun()}`).toLowerCase(),
  () => `@${f.word.noun().toLowerCase().replace(/\W/g, '')}/${f.word.verb().toLowerCase().replace(/\W/g, '')}`,
])();

const base64 = (f, length) => f.string.fromCharacters('ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/', length);

function entry(f) {
  const name = packageName(f);
  const version = semver(f);
  const fields = [
    `      "version": "${version}"`,
    `      "resolved": "https://registry.example.org/${name}/-/${name.split('/').pop()}-${version}.tgz"`,
    `      "integrity": "${f.helpers.arrayElement([`sha512-${base64(f, 86)}==`, `sha1-${base64(f, 27)}=`])}"`,
  ];
  if (f.datatype.boolean()) fields.push(`      "dev": true`);
  if (f.datatype.boolean()) fields.push(`      "license": "${f.helpers.arrayElement(['MIT', 'ISC', 'Apache-2.0', 'BSD-3-Clause'])}"`);
  if (f.datatype.boolean()) fields.push(`      "engines": {\n        "node": ">=${f.number.int({ min: 10, max: 20 })}.${f.number.int(20)}.0"\n      }`);
  if (f.datatype.boolean()) {
    const deps = Array.from({ length: f.number.int({ min: 1, max: 4 }) }, () => `        "${packageName(f)}": "^${semver(f)}"`);
    fields.push(`      "dependencies": {\n${deps.join(',\n')}\n      }`);
  }
  return `    "node_modules/${name}": {\n${fields.join(',\n')}\n    }`;
}

export function writeLockfile(f, b, bytes) {
  const end = b.bytes + bytes;
  b.add('{\n  "name": "app",\n  "lockfileVersion": 3,\n  "requires": true,\n  "packages": {\n');
  let first = true;
  while (b.bytes < end) {
    b.add(`${first ? '' : ',\n'}${entry(f)}`);
    first = false;
  }
  b.add('\n  }\n}\n');
}
