#!/usr/bin/env node
// `npm run prebuild [-- --root DIR]`: builds the addon (Release) and puts
// it, stripped of symbols the loader does not need, at
// DIR/prebuilds/<platform>-<arch>/textveil.node (DIR: this package). A
// package holding it installs without a compiler.
import fs from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';

import settings from '../lib/build-settings.js';
import { repoRoot, runOrExit } from './build.mjs';

const args = process.argv.slice(2);
let root = repoRoot;
if (args[0] === '--root' && args[1]) {
  root = path.resolve(args[1]);
} else if (args.length > 0) {
  console.error('usage: node tools/prebuild.mjs [--root DIR]');
  process.exit(2);
}

const cmakeJs = path.join(repoRoot, 'node_modules/cmake-js/bin/cmake-js');
runOrExit(process.execPath, [cmakeJs, 'compile', '--out', settings.buildDir, '-p', String(settings.buildJobs()),
  '--target', 'textveil']);

const target = settings.prebuiltAddon(root);
fs.mkdirSync(path.dirname(target), { recursive: true });
fs.copyFileSync(settings.localAddon, target);
// The dynamic symbols stay (the module entry); debugging symbols go.
const strip = spawnSync('strip', ['--strip-unneeded', target], { stdio: 'inherit' });
if (strip.error) console.log(`prebuild: ${target} left unstripped (${strip.error.message})`);
console.log(`prebuild: ${path.relative(process.cwd(), target)} (${fs.statSync(target).size} bytes)`);
