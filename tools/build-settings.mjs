// What every build and test script agrees on: where the addon is built,
// and how many jobs a build or a test run may take.
import os from 'node:os';

// The one local build: `npm install` and `npm test` both build here, and
// the package loads the addon from here when no prebuild matches.
export const buildDir = 'build/release';

// $TEXTVEIL_JOBS, else the cores this process may use, at most 4: the
// machine may be shared, and four jobs already build in under a minute.
export function buildJobs() {
  const asked = Number.parseInt(process.env.TEXTVEIL_JOBS ?? '', 10);
  if (Number.isInteger(asked) && asked > 0) return asked;
  return Math.max(1, Math.min(4, os.availableParallelism()));
}
