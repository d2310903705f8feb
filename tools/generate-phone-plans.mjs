// Writes core/src/recognizers/phone_plans.generated.cpp from the numbering
// plans of Google's libphonenumber, as the libphonenumber-js package ships
// them in metadata.max.json. Only that JSON is read: the package's parsing
// and validation code is not ours and is never called. With --check it
// writes nothing and fails when the committed file is not what this script
// would write, so stale plans cannot slip through.
//
//   node tools/generate-phone-plans.mjs          regenerate
//   node tools/generate-phone-plans.mjs --check  verify only

import { readFileSync, realpathSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { writeOrCheck } from './generated-file.mjs';

export const METADATA_PACKAGE = 'libphonenumber-js';
const METADATA_FILE = 'metadata.max.json';
const OUTPUT_FILE = 'core/src/recognizers/phone_plans.generated.cpp';
const GENERATE_COMMAND = 'node tools/generate-phone-plans.mjs';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(import.meta.url);

// Where a region's fields sit in the package's version-4 metadata arrays,
// and the order of its number types (fixed line, mobile, toll free,
// premium, personal, voicemail, UAN, pager, VoIP, shared cost).
const FIELD = { callingCode: 0, possibleLengths: 3, nationalPrefix: 5, nationalPrefixForParsing: 7, types: 11 };
const TYPE_COUNT = 10;
const MOBILE = 1;
const MAX_LENGTH_BITS = 32;

// The metadata's patterns are JavaScript regexes. The constructs they use
// are few, and each has a counterpart in our syntax: digits, \d, classes of
// digits and digit ranges, (?: ) (written ( ), the same in our syntax and
// shorter), |, ? and {n} / {n,m}. Anything else stops the generator, so a
// new construct is converted on purpose rather than passed through.
const TOKEN = /\(\?:|\((?!\?)|\\d|\[(?:\d-\d|\d)+\]|\{\d+(?:,\d+)?\}|[0-9)|?]/y;

export function convertPattern(pattern, where) {
  let out = '';
  let depth = 0;
  TOKEN.lastIndex = 0;
  while (TOKEN.lastIndex < pattern.length) {
    const at = TOKEN.lastIndex;
    const m = TOKEN.exec(pattern);
    if (!m) {
      throw new Error(`${where}: cannot convert '${pattern.slice(at, at + 12)}' at offset ${at} of /${pattern}/`);
    }
    const token = m[0];
    if (token === '(?:' || token === '(') depth += 1;
    if (token === ')') depth -= 1;
    if (depth < 0) throw new Error(`${where}: unbalanced ')' at offset ${at} of /${pattern}/`);
    out += token === '(?:' ? '(' : token;
  }
  if (depth !== 0) throw new Error(`${where}: unbalanced '(' in /${pattern}/`);
  return out;
}

function lengthMask(lengths, where) {
  let mask = 0;
  for (const n of lengths) {
    if (!Number.isInteger(n) || n < 1 || n >= MAX_LENGTH_BITS) throw new Error(`${where}: possible length ${n}`);
    mask |= 1 << n;
  }
  return mask >>> 0;
}

// National prefixes for parsing are often regexes with carrier codes and
// transform rules; only a plain digit string is taken, the rest dropped.
const plainDigits = (value) => (typeof value === 'string' && /^\d+$/.test(value) ? value : '');

// One plan per region (and per non-geographic code, region ""), its number
// types' patterns combined into one alternation. A mobile pattern given as
// "" is the fixed-line one, which is already in.
export function plansFrom(metadata) {
  if (metadata.version !== 4) throw new Error(`metadata version ${metadata.version}, expected 4`);
  const entries = [
    ...Object.keys(metadata.countries)
      .sort()
      .map((region) => [region, metadata.countries[region]]),
    ...Object.keys(metadata.nonGeographic)
      .sort()
      .map((code) => ['', metadata.nonGeographic[code]]),
  ];
  return entries.map(([region, fields]) => {
    const where = region || `+${fields[FIELD.callingCode]}`;
    if (region && !/^[A-Z]{2}$/.test(region)) throw new Error(`${where}: not an ISO 3166-1 alpha-2 code`);
    const callingCode = fields[FIELD.callingCode];
    if (!/^\d{1,3}$/.test(callingCode)) throw new Error(`${where}: calling code '${callingCode}'`);
    const types = fields[FIELD.types] || [];
    if (types.length > TYPE_COUNT) throw new Error(`${where}: ${types.length} number types`);
    const patterns = [];
    types.forEach((type, index) => {
      const pattern = type ? type[0] : '';
      if (!pattern) {
        if (type && index !== MOBILE) throw new Error(`${where}: empty pattern for number type ${index}`);
        return;
      }
      const converted = convertPattern(pattern, `${where} type ${index}`);
      if (!patterns.includes(converted)) patterns.push(converted);
    });
    if (patterns.length === 0) throw new Error(`${where}: no number type patterns`);
    return {
      region,
      callingCode,
      nationalPrefix: plainDigits(fields[FIELD.nationalPrefix]),
      nationalPrefixForParsing: plainDigits(fields[FIELD.nationalPrefixForParsing]),
      lengths: lengthMask(fields[FIELD.possibleLengths], where),
      pattern: patterns.join('|'),
    };
  });
}

function packageVersion() {
  return JSON.parse(readFileSync(require.resolve(`${METADATA_PACKAGE}/package.json`), 'utf8')).version;
}

// JSON's string escapes (\\ and \") are C++'s too, and the patterns are ASCII.
const cString = (text) => JSON.stringify(text);

export function generatePlans() {
  const metadata = JSON.parse(readFileSync(require.resolve(`${METADATA_PACKAGE}/${METADATA_FILE}`), 'utf8'));
  const plans = plansFrom(metadata);
  const rows = plans.map(
    (p) =>
      `    {${cString(p.region)}, ${cString(p.callingCode)}, ${cString(p.nationalPrefix)}, ` +
      `${cString(p.nationalPrefixForParsing)}, 0x${p.lengths.toString(16)}u,\n     ${cString(p.pattern)}},`,
  );
  const source = `// generated by tools/generate-phone-plans.mjs from ${METADATA_PACKAGE} ${packageVersion()} ${METADATA_FILE}; do not edit
// Regenerate with: ${GENERATE_COMMAND}
#include "recognizers/phone_plans.hpp"

namespace textveil::recognizers::phone_plans {

namespace {

// ${plans.length} plans: regions by code, then non-geographic calling codes.
constexpr PhonePlan kPlans[] = {
${rows.join('\n')}
};

}  // namespace

constinit const std::span<const PhonePlan> plans{kPlans};

}  // namespace textveil::recognizers::phone_plans
`;
  return { source, count: plans.length };
}

function main(args) {
  const check = args.includes('--check');
  const outputPath = path.join(repoRoot, OUTPUT_FILE);
  const { source, count } = generatePlans();
  return writeOrCheck({
    check,
    outputPath,
    outputFile: OUTPUT_FILE,
    source,
    data: `${METADATA_PACKAGE} ${packageVersion()}`,
    generateCommand: GENERATE_COMMAND,
    summary: `${count} plans`,
  });
}

if (process.argv[1] && import.meta.url === pathToFileURL(realpathSync(process.argv[1])).href) {
  process.exitCode = main(process.argv.slice(2));
}
