#!/usr/bin/env node
// `npm run bench:quality`: how well each constructor finds personal data
// written the way people write it, what it finds where there is none, and
// how fast it detects; createAnonymizer's targets beside each figure. Also
// written to build/bench/results/quality.md.
//
//   npm run bench:quality [-- --seed N] [-- --show N] [-- --system-corpus] [-- --no-speed]
import fs from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

import { USAGE, parseArgs } from './args.mjs';
import { buildAddon, installPackages, packageVersion } from './setup.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repoRoot = path.resolve(here, '../..');

function fail(message) {
  console.error(`bench:quality: ${message}`);
  process.exit(1);
}

let args;
try {
  args = parseArgs(process.argv.slice(2));
} catch (error) {
  console.error(error.message);
  process.exit(2);
}
if (args.help) {
  console.log(USAGE);
  process.exit(0);
}

const installError = installPackages(here);
if (installError) fail(`the bench packages could not be installed (${installError})`);
if (args.build) {
  const buildError = buildAddon(repoRoot);
  if (buildError) fail(buildError);
}

// Imported once the packages they need are installed.
const { loadConstructors } = await import('./constructors.mjs');
const { makeSamples } = await import('./samples.mjs');
const { measureRecall } = await import('./recall.mjs');
const { makeCleanCorpus } = await import('./clean/corpus.mjs');
const { measureFalsePositives } = await import('./false-positives.mjs');
const { readSystemCorpus, measureSystemCorpus } = await import('./system-corpus.mjs');
const { measureSpeed } = await import('./pinned-speed.mjs');
const { renderRecall } = await import('./report/recall-report.mjs');
const { renderFalsePositives, renderSystemCorpus } = await import('./report/false-positive-report.mjs');
const { renderSpeed } = await import('./report/speed-report.mjs');

const { columns, notes } = loadConstructors();
const commit = spawnSync('git', ['rev-parse', '--short', 'HEAD'], { cwd: repoRoot, encoding: 'utf8' }).stdout?.trim() || 'unknown';
const sections = [
  '# Detection quality',
  [
    `seed ${args.seed}; commit ${commit}; Node ${process.version}; @faker-js/faker ${packageVersion(here, '@faker-js/faker')}; libphonenumber-js ${packageVersion(here, 'libphonenumber-js')}`,
    ...notes.map((n) => `note: ${n}`),
  ].join('\n'),
];
const examplesWanted = Math.max(args.show, 1);
sections.push(renderRecall(measureRecall(makeSamples(args.seed), columns, { examplesWanted }), { show: args.show, recognizersPresent: columns[1] !== null }));
sections.push(renderFalsePositives(measureFalsePositives(makeCleanCorpus(args.seed), columns, { examplesWanted }), { show: args.show }));
if (args.systemCorpus) sections.push(renderSystemCorpus(measureSystemCorpus(readSystemCorpus(repoRoot), columns)));
if (args.speed) sections.push(renderSpeed(measureSpeed(here, args.cpu)));

const report = `${sections.join('\n\n')}\n`;
const resultsDir = path.join(repoRoot, 'build/bench/results');
fs.mkdirSync(resultsDir, { recursive: true });
fs.writeFileSync(path.join(resultsDir, 'quality.md'), report);
process.stdout.write(report);
