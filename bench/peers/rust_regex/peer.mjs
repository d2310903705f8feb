// The Rust regex peer from bench/run.mjs's side: whether cargo and the
// crates' Debian sources are there, the offline build, and the patterns
// file the program reads (the engine's own table, so it cannot drift).

import fs from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const crateDir = path.dirname(fileURLToPath(import.meta.url));
const REGISTRY = '/usr/share/cargo/registry';

// The crates Cargo.toml names, by the version prefix it asks for.
export const RUST_REGEX_CRATES = [
  { crate: 'regex-1.', apt: 'librust-regex-dev' },
  { crate: 'libc-0.2.', apt: 'librust-libc-dev' },
];

export const cargoWorks = () => spawnSync('cargo', ['--version']).status === 0;

export function rustRegexCratesPresent() {
  if (!fs.existsSync(REGISTRY)) return false;
  const dirs = fs.readdirSync(REGISTRY);
  return RUST_REGEX_CRATES.every(({ crate }) => dirs.some((d) => d.startsWith(crate)));
}

// Builds into `targetDir` with `run` (bench/run.mjs's, which shows the
// command); cargo runs in the crate's folder so that its
// .cargo/config.toml points crates.io at Debian's sources. The lock file
// is written anew each time: a newer cargo's cannot be read by Debian's,
// and the crate versions are whatever Debian ships now.
export function buildRustRegexPeer(targetDir, run) {
  fs.rmSync(path.join(crateDir, 'Cargo.lock'), { force: true });
  const r = run('cargo', ['build', '--release', '--offline', '--target-dir', targetDir], { cwd: crateDir });
  return { ...r, exe: path.join(targetDir, 'release/rust_regex_peer') };
}

// One "name<TAB>Kind<TAB>pattern" a line, in the engine's order.
export function writePatternsFile(file) {
  const { builtinTypes } = createRequire(import.meta.url)('../../../lib/builtin-types.js');
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, builtinTypes.map((t) => `${t.name}\t${t.kind}\t${t.pattern}\n`).join(''));
}
