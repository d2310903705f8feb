#!/usr/bin/env node
// The one local build, with the C++ tests: engine, addon, test binary and
// the helper binaries the JavaScript tests run, in build/release. The
// package loads its addon from there, so what the suites test is what
// `require('textveil')` loads. Run directly, it only builds.
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import settings from '../lib/build-settings.js';

const { buildDir, buildJobs } = settings;

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');

// Runs a command in the repository; exits this process as it failed.
export function runOrExit(command, args) {
  const r = spawnSync(command, args, { cwd: repoRoot, stdio: 'inherit' });
  if (r.error) {
    console.error(`${command}: ${r.error.message}`);
    process.exit(1);
  }
  if (r.status !== 0) process.exit(r.status ?? 1);
}

export function buildWithTests() {
  const cmakeJs = path.join(repoRoot, 'node_modules/cmake-js/bin/cmake-js');
  // Configured every time: `npm install` builds the same tree without the
  // tests, and a no-op configure costs well under a second.
  runOrExit(process.execPath, [cmakeJs, 'configure', '--out', buildDir, '--CDTEXTVEIL_TESTS=ON']);
  runOrExit(process.execPath, [cmakeJs, 'build', '--out', buildDir, '-p', String(buildJobs())]);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  buildWithTests();
}
