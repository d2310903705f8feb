#!/usr/bin/env node
// The quick loop: the one local build (tools/build.mjs), then the suites
// named on the command line: `cpp`, `js`, or both when none is named.
// `long` is the slow JavaScript tests in test/long, which CI runs.
// Building first every time means a C++ edit is never tested against a
// stale addon; a warm build is a no-op of a few seconds.
import fs from 'node:fs';
import path from 'node:path';

import settings from '../lib/build-settings.js';
import { buildWithTests, repoRoot, runOrExit } from './build.mjs';

const { buildDir, buildJobs } = settings;

// Given a directory, `node --test` also runs every .js/.cjs file under it,
// so the helpers in test/support would count as passing files; Node 18 and
// 20 take no glob, hence the list.
function testFiles(dir) {
  return fs
    .readdirSync(path.join(repoRoot, dir))
    .filter((name) => name.endsWith('.test.js'))
    .sort()
    .map((name) => path.posix.join(dir, name));
}

const wanted = process.argv.slice(2);
const suites = wanted.length === 0 ? ['cpp', 'js'] : wanted;
for (const suite of suites) {
  if (suite !== 'cpp' && suite !== 'js' && suite !== 'long') {
    console.error(`unknown suite '${suite}' (cpp, js, long)`);
    process.exit(2);
  }
}

buildWithTests();
const jobs = String(buildJobs());
for (const suite of suites) {
  if (suite === 'cpp') {
    runOrExit('ctest', ['--test-dir', buildDir, '--output-on-failure', '--no-tests=error', '-j', jobs]);
  } else {
    const dir = suite === 'js' ? 'test' : 'test/long';
    runOrExit(process.execPath, ['--test', `--test-concurrency=${jobs}`, ...testFiles(dir)]);
  }
}
