'use strict';
// What the install script, the build and the test scripts agree on: where
// the addon is built, where prebuilt binaries live, and how many jobs a
// build may take.
const os = require('node:os');
const path = require('node:path');

const packageRoot = path.resolve(__dirname, '..');

// The one local build: `npm install` (without a prebuild), `npm rebuild`
// and `npm test` all build here.
const buildDir = 'build/release';
const localAddon = path.join(packageRoot, buildDir, 'Release', 'textveil.node');

// Node-API version 1: one binary per platform and architecture serves
// every Node.js version from 18 on.
function prebuildDir(root = packageRoot) {
  return path.join(root, 'prebuilds', `${process.platform}-${process.arch}`);
}

// A prebuild is linked against glibc; on musl (Alpine) it would not load.
function prebuildFitsThisSystem() {
  if (process.platform !== 'linux') return true;
  const header = process.report?.getReport?.().header;
  return Boolean(header?.glibcVersionRuntime);
}

function prebuiltAddon(root = packageRoot) {
  return path.join(prebuildDir(root), 'textveil.node');
}

// $TEXTVEIL_JOBS, else the cores this process may use, at most 4: the
// machine may be shared, and four jobs already build in under a minute.
function buildJobs() {
  const asked = Number.parseInt(process.env.TEXTVEIL_JOBS ?? '', 10);
  if (Number.isInteger(asked) && asked > 0) return asked;
  const cores = typeof os.availableParallelism === 'function' ? os.availableParallelism() : os.cpus().length;
  return Math.max(1, Math.min(4, cores));
}

module.exports = { packageRoot, buildDir, localAddon, prebuildDir, prebuiltAddon, prebuildFitsThisSystem, buildJobs };
