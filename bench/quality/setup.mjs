// What must be in place before measuring: the bench-only packages of
// bench/quality/package.json, installed here on first use and never by a
// clone's `npm install`, and an addon built from the sources in the tree.
// Commands print to stderr, so stdout carries the report alone.
import fs from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';

const buildSettings = createRequire(import.meta.url)('../../lib/build-settings.js');
const PACKAGES = ['@faker-js/faker', 'libphonenumber-js'];

function run(command, args, cwd) {
  console.error(`$ ${[command, ...args].join(' ')}`);
  const r = spawnSync(command, args, { cwd, stdio: ['ignore', 2, 2] });
  if (r.error) return `${command}: ${r.error.message}`;
  return r.status === 0 ? null : `${command} exited with ${r.status}`;
}

export function installPackages(here) {
  if (PACKAGES.every((p) => fs.existsSync(path.join(here, 'node_modules', p, 'package.json')))) return null;
  return run('npm', ['ci', '--no-audit', '--no-fund', '--loglevel=error'], here);
}

export function packageVersion(here, name) {
  return JSON.parse(fs.readFileSync(path.join(here, 'node_modules', name, 'package.json'), 'utf8')).version;
}

// The same compile `npm run bench` does; a warm build is a no-op.
export function buildAddon(repoRoot) {
  const cmakeJs = path.join(repoRoot, 'node_modules/.bin/cmake-js');
  if (!fs.existsSync(cmakeJs)) return 'node_modules is missing: run `npm ci` first';
  return run(cmakeJs, ['compile', '--out', buildSettings.buildDir, '-p', String(buildSettings.buildJobs())], repoRoot);
}
