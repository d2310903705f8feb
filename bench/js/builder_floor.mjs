#!/usr/bin/env node
// What building the result objects costs: lib/result-builder.js's buildAll
// on the packed result of a fresh native call, against the plainest
// JavaScript that builds the same objects from the same packed strings and
// Uint32Array (the floor), on 1 MiB of prose, logs and dense text, all six
// types. Each timed build gets the packed result of a call of its own, so
// its placeholders are new strings V8 has to file in its string table, as
// in a real call. No collection is forced between builds: a full one
// before each made either side's figure move by up to 2.5 times from run
// to run, while calls in a service meet the collector as it comes. Prints
// a markdown section.
//
//   node bench/js/builder_floor.mjs [--out FILE] [--quick]

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { performance } from 'node:perf_hooks';
import { fileURLToPath } from 'node:url';

import { median, timeCall } from './timing.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repoRoot = path.resolve(here, '../..');
const require = createRequire(import.meta.url);
const { Anonymizer } = require(path.join(repoRoot, 'index.js'));
const { internals } = require(path.join(repoRoot, 'lib/load-addon.js')).loadAddon();
const { buildAll, packedOf } = require(path.join(repoRoot, 'lib/result-builder.js'));
const ALL = require(path.join(repoRoot, 'lib/builtin-types.js')).builtinTypes.map((row) => row.name);

const argv = process.argv.slice(2);
const option = (name) => (argv.includes(name) ? argv[argv.indexOf(name) + 1] : null);
const quick = argv.includes('--quick');
const corpusDir = process.env.TEXTVEIL_BENCH_CORPUS || path.join(repoRoot, 'build/bench/corpus');
const KINDS = ['prose', 'logs', 'dense'];
const RUNS = quick ? 15 : 41;
const MiB = 2 ** 20;

// The floor: one slice per type name, value and placeholder, the mapping a
// `{}` literal, each entity a literal pushed onto an array. The packed
// layout (node/src/result_builder.hpp): counts of mapping entries,
// entities and types; each type name's bounds in `values`; per mapping
// entry its placeholder's bounds in `keys` and its value's in `values`;
// per entity its type, its value's entry and its offsets.
function floorBuild(packed) {
  const { text, values: strings, keys, meta } = packed;
  const mappingCount = meta[0];
  const entityCount = meta[1];
  const typeCount = meta[2];
  let k = 3;
  const types = [];
  for (let t = 0; t < typeCount; t++, k += 2) types.push(strings.slice(meta[k], meta[k + 1]));
  const values = [];
  const mapping = {};
  for (let i = 0; i < mappingCount; i++, k += 4) {
    const value = strings.slice(meta[k + 2], meta[k + 3]);
    values.push(value);
    mapping[keys.slice(meta[k], meta[k + 1])] = value;
  }
  const entities = [];
  for (let j = 0; j < entityCount; j++, k += 4) {
    entities.push({ entityType: types[meta[k]], value: values[meta[k + 1]], start: meta[k + 2], end: meta[k + 3] });
  }
  return { anonymizedText: text, mapping, entities };
}

// The packed fields as a plain object: buildAll takes `keys` away from
// the object it is given, so each builder needs its own.
const fieldsOf = (packed) => ({ text: packed.text, values: packed.values, keys: packed.keys, meta: packed.meta });

function measureKind(anonymizer, kind) {
  const text = fs.readFileSync(path.join(corpusDir, `${kind}-1m.txt`), 'utf8');
  const bytes = Buffer.byteLength(text);
  const packedCall = () => internals.anonymize.call(anonymizer, text, packedOf);

  const sample = packedCall();
  const fromFloor = floorBuild(fieldsOf(sample));
  const fromBuilder = buildAll(sample);
  assert.deepStrictEqual(fromFloor, fromBuilder, `${kind}: the floor no longer builds what buildAll builds; update it to the packed layout`);
  assert.deepStrictEqual(fromBuilder.entities, anonymizer.anonymize(text).entities, `${kind}: the packed call is not what anonymize returns`);

  // Builder and floor take turns going first, each on a call of its own.
  const builderMs = [];
  const floorMs = [];
  const timeBuild = (build, into) => {
    const packed = packedCall();
    const start = performance.now();
    const built = build(packed);
    into.push(performance.now() - start);
    return built;
  };
  for (let run = 0; run < RUNS; run++) {
    if (run % 2 === 0) {
      timeBuild(buildAll, builderMs);
      timeBuild(floorBuild, floorMs);
    } else {
      timeBuild(floorBuild, floorMs);
      timeBuild(buildAll, builderMs);
    }
  }

  // The same share seen from outside: a whole call less the packed-only one.
  const timing = quick ? { minSeconds: 0.1 } : { minSeconds: 0.5 };
  const wholeMs = timeCall(() => anonymizer.anonymize(text), timing).seconds * 1e3;
  const packedMs = timeCall(packedCall, timing).seconds * 1e3;
  const perMiB = (ms) => ms / (bytes / MiB);
  return {
    kind,
    bytes,
    mappingEntries: sample.meta[0],
    entities: sample.meta[1],
    builder: perMiB(median(builderMs)),
    floor: perMiB(median(floorMs)),
    difference: perMiB(wholeMs - packedMs),
  };
}

function main() {
  const anonymizer = new Anonymizer(ALL);
  const rows = [];
  for (const kind of KINDS) {
    if (!fs.existsSync(path.join(corpusDir, `${kind}-1m.txt`))) continue;
    const r = measureKind(anonymizer, kind);
    rows.push(r);
    console.log(`${kind}: buildAll ${r.builder.toFixed(2)} ms/MiB, floor ${r.floor.toFixed(2)} ms/MiB, anonymize - packed call ${r.difference.toFixed(2)} ms/MiB`);
  }
  const fmt = (x) => (x >= 100 ? x.toFixed(0) : x.toFixed(2));
  const count = (n) => n.toLocaleString('en-US');
  const lines = [
    '### The result objects: the builder against a plain-JavaScript floor (1 MiB, all six types, ms per MiB)',
    '',
    `buildAll (\`lib/result-builder.js\`) and the floor each build from the packed result of a native call of their own, made before the timer starts, so every placeholder is a new string V8 has to file in its string table; they take turns going first, with no collection forced between them, median of ${RUNS}. The floor is the plainest JavaScript that makes the same objects from the same joined strings and Uint32Array: a slice per type name, value and placeholder, \`mapping[key] = value\` into a \`{}\` literal, entity literals pushed onto an array (checked deep-equal to buildAll's result). The last column is the same share seen from outside: the median anonymize call less the median packed-only native call.`,
    '',
    '| input | mapping entries | entities | buildAll | floor | buildAll ÷ floor | anonymize − packed-only call |',
    '| --- | ---: | ---: | ---: | ---: | ---: | ---: |',
    ...rows.map((r) => `| ${r.kind} | ${count(r.mappingEntries)} | ${count(r.entities)} | ${fmt(r.builder)} | ${fmt(r.floor)} | ${(r.builder / r.floor).toFixed(2)}× | ${fmt(r.difference)} |`),
    '',
  ];
  const section = lines.join('\n');
  if (option('--out')) fs.writeFileSync(option('--out'), section);
  console.log(section);
}

main();
