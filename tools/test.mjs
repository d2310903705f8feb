#!/usr/bin/env node
// The quick loop: the one local build (tools/build.mjs), then the suites
// named on the command line: `cpp`, `js`, or both when none is named.
// Building first every time means a C++ edit is never tested against a
// stale addon; a warm build is a no-op of a few seconds.
import settings from '../lib/build-settings.js';

const { buildDir, buildJobs } = settings;
import { buildWithTests, runOrExit } from './build.mjs';

const wanted = process.argv.slice(2);
const suites = wanted.length === 0 ? ['cpp', 'js'] : wanted;
for (const suite of suites) {
  if (suite !== 'cpp' && suite !== 'js') {
    console.error(`unknown suite '${suite}' (cpp, js)`);
    process.exit(2);
  }
}

buildWithTests();
const jobs = String(buildJobs());
for (const suite of suites) {
  if (suite === 'cpp') {
    runOrExit('ctest', ['--test-dir', buildDir, '--output-on-failure', '--no-tests=error', '-j', jobs]);
  } else {
    runOrExit(process.execPath, ['--test', `--test-concurrency=${jobs}`, 'test/']);
  }
}
