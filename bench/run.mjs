#!/usr/bin/env node
// `npm run bench`: corpora, build, the C++ and JavaScript benchmarks, and
// one markdown table of the results (also written to
// build/bench/results/table.md).
//
//   npm run bench [-- --large] [-- --install-peers] [-- --quick]
//
// --large          adds the 64 MB corpora and measures peak memory at 64 MB
// --install-peers  installs the peer libraries with apt-get first (as root)
// --quick          shorter timings, for checking that everything runs
// --no-js-peers    leaves out the packages of bench/package.json (the tokenizer)
//                  (nothing is installed for them)
// --report-only    prints the table again from the last run's results
//
// Without --install-peers nothing is installed: a missing peer library (or
// cargo and the Rust regex crate's Debian sources) is named with the
// apt-get line that brings it, and that peer is left out.

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

import { ADVERSARIAL } from './corpus/adversarial.mjs';
import { SCALING_KINDS, SIZES } from './corpus/generate.mjs';
import { renderReport } from './report/render.mjs';
import { RUST_REGEX_CRATES, buildRustRegexPeer, cargoWorks, rustRegexCratesPresent, writePatternsFile } from './peers/rust_regex/peer.mjs';
import buildSettings from '../lib/build-settings.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const repoRoot = path.resolve(here, '..');
const buildDir = path.join(repoRoot, 'build/bench');
const corpusDir = process.env.TEXTVEIL_BENCH_CORPUS || path.join(buildDir, 'corpus');
const resultsDir = path.join(buildDir, 'results');

const argv = process.argv.slice(2);
const known = new Set(['--large', '--install-peers', '--quick', '--no-js-peers', '--report-only']);
for (const a of argv) {
  if (!known.has(a)) {
    console.error(`unknown option ${a}; options: ${[...known].join(' ')}`);
    process.exit(2);
  }
}
const large = argv.includes('--large');
const quick = argv.includes('--quick');
const jsPeers = !argv.includes('--no-js-peers');

// What a peer needs, the Debian packages that bring it, what is left out
// without it; `found` where it is not a pkg-config module of that name.
const REQUIREMENTS = [
  { name: 'benchmark', apt: ['libbenchmark-dev'], what: 'Google Benchmark is needed by every C++ benchmark' },
  { name: 'libpcre2-8', apt: ['libpcre2-dev'], what: 'the PCRE2 peer is left out' },
  { name: 're2', apt: ['libre2-dev'], what: 'the RE2 peer is left out' },
  { name: 'libhs', apt: ['libhyperscan-dev'], what: 'the Hyperscan peer is left out' },
  { name: 'cargo', apt: ['cargo'], what: 'the Rust regex peer is left out', found: cargoWorks },
  { name: 'the Rust regex crate', apt: RUST_REGEX_CRATES.map((c) => c.apt), what: 'the Rust regex peer is left out', found: rustRegexCratesPresent },
];
const PROGRAMS = ['detect_bench', 'mask_bench', 'pcre2_peer', 're2_peer', 'hyperscan_peer', 'memory_peer'];
const RUST_RESULTS = 'rust_regex_peer.json';

function run(command, args, options = {}) {
  const shown = [command, ...args].join(' ');
  console.log(`$ ${shown}`);
  const r = spawnSync(command, args, { stdio: 'inherit', cwd: repoRoot, ...options });
  if (r.error) return { ok: false, message: `${shown}: ${r.error.message}` };
  return { ok: r.status === 0, message: `${shown} exited with ${r.status}` };
}

function fail(message) {
  console.error(`bench: ${message}`);
  process.exit(1);
}

function missingLibraries() {
  const pkgConfig = !spawnSync('pkg-config', ['--version']).error;
  const found = (r) => (r.found ? r.found() : pkgConfig && spawnSync('pkg-config', ['--exists', r.name]).status === 0);
  return { pkgConfig, missing: REQUIREMENTS.filter((r) => !found(r)) };
}

function checkLibraries() {
  let { pkgConfig, missing } = missingLibraries();
  const packages = () => [...(pkgConfig ? [] : ['pkg-config']), ...missing.flatMap((l) => l.apt)];
  if (packages().length > 0 && argv.includes('--install-peers')) {
    const apt = run('apt-get', ['update']);
    if (!apt.ok) fail(apt.message);
    const install = run('apt-get', ['install', '-y', ...packages()], { env: { ...process.env, DEBIAN_FRONTEND: 'noninteractive' } });
    if (!install.ok) fail(install.message);
    ({ pkgConfig, missing } = missingLibraries());
  }
  if (packages().length > 0) {
    for (const l of missing) console.log(`bench: ${l.name} not found: ${l.what}`);
    console.log(`bench: to measure everything, run: sudo apt-get install -y ${packages().join(' ')}`);
    console.log('bench: (or `npm run bench -- --install-peers` as root)');
  }
  return missing.map((l) => l.name);
}

// The JavaScript peers live in bench/package.json, so that a clone's
// `npm install` does not pull them; installed here on first use.
function ensureBenchPackages() {
  if (!jsPeers) return;
  if (['gpt-tokenizer'].every((name) => fs.existsSync(path.join(here, 'node_modules', name)))) return;
  const r = run('npm', ['ci', '--no-audit', '--no-fund', '--loglevel=error'], { cwd: here });
  if (!r.ok) console.log(`bench: the JavaScript peers could not be installed (${r.message}); they are left out`);
}

function ensureCorpora() {
  const wanted = ['prose', 'logs', 'mixed'].map((k) => `${k}-${large ? '64m' : '8m'}.txt`);
  wanted.push('deny-10000.txt', ...Object.keys(ADVERSARIAL).map((a) => `adv-${a}-${large ? '64m' : '8m'}.txt`));
  wanted.push(...SCALING_KINDS.map((k) => `${k}-64m.txt`));
  if (wanted.every((f) => fs.existsSync(path.join(corpusDir, f)))) return;
  const r = run(process.execPath, [path.join(here, 'corpus/generate.mjs'), '--out', corpusDir, ...(large ? ['--large'] : [])]);
  if (!r.ok) fail(r.message);
}

function buildNative() {
  const configure = run('cmake', ['-S', '.', '-B', buildDir, '-DTEXTVEIL_BENCH=ON', '-DCMAKE_BUILD_TYPE=Release']);
  if (!configure.ok) fail(configure.message);
  const build = run('cmake', ['--build', buildDir, '-j', String(buildSettings.buildJobs())]);
  if (!build.ok) fail(build.message);
}

// The addon is built by cmake-js on `npm install`; rebuilding here keeps the
// JavaScript figures from describing an older engine than the C++ ones.
// Returns a note for the report when only an older addon could be used.
function buildAddon() {
  const cmakeJs = path.join(repoRoot, 'node_modules/.bin/cmake-js');
  if (!fs.existsSync(cmakeJs)) fail('node_modules is missing: run `npm install` first');
  const r = run(cmakeJs, ['compile', '--out', 'build/release', '-p', String(buildSettings.buildJobs())]);
  if (r.ok) return null;
  if (!fs.existsSync(path.join(repoRoot, 'build/release/Release/textveil.node'))) fail(r.message);
  const note = `the addon failed to rebuild (${r.message}); the JavaScript figures come from the addon built before`;
  console.log(`bench: ${note}`);
  return note;
}

const minTime = quick ? '0.05' : '0.2';

// Runs a benchmark program on the corpora, its output kept in a log.
function runBenchmarkProgram(program, exe, args) {
  const log = path.join(resultsDir, `${program}.txt`);
  console.log(`$ ${path.relative(repoRoot, exe)} ${args.join(' ')}  (log: ${path.relative(repoRoot, log)})`);
  const started = Date.now();
  const r = spawnSync(exe, args, {
    cwd: repoRoot,
    env: { ...process.env, TEXTVEIL_BENCH_CORPUS: corpusDir },
    encoding: 'utf8',
    maxBuffer: 1 << 26,
  });
  fs.writeFileSync(log, (r.stdout ?? '') + (r.stderr ?? ''));
  if (r.status !== 0) fail(`${program} exited with ${r.status}; see ${log}`);
  console.log(`  ${((Date.now() - started) / 1000).toFixed(0)} s`);
}

function runCppBenchmarks() {
  const ran = [];
  for (const program of PROGRAMS) {
    const exe = path.join(buildDir, program);
    if (!fs.existsSync(exe)) continue;
    const out = path.join(resultsDir, `${program}.json`);
    runBenchmarkProgram(program, exe, [`--benchmark_min_time=${minTime}`, `--benchmark_out=${out}`, '--benchmark_out_format=json']);
    ran.push(out);
  }
  return ran;
}

// The Rust regex crate on the corpora the C++ peers scan; its results
// are in Google Benchmark's JSON, read with theirs. Null when left out.
function runRustRegexPeer(missing) {
  if (missing.includes('cargo') || missing.includes('the Rust regex crate')) return null;
  const targetDir = path.join(buildDir, 'rust_regex');
  const build = buildRustRegexPeer(targetDir, run);
  if (!build.ok) fail(build.message);
  const patterns = path.join(targetDir, 'patterns.tsv');
  writePatternsFile(patterns);
  const out = path.join(resultsDir, RUST_RESULTS);
  runBenchmarkProgram('rust_regex_peer', build.exe, ['--patterns', patterns, '--out', out, '--min-time', minTime,
    '--kinds', 'prose,logs,mixed', '--sizes', Object.keys(SIZES).join(','), '--adversarial', Object.keys(ADVERSARIAL).join(',')]);
  return out;
}

function runJsBenchmarks() {
  const out = path.join(resultsDir, 'end_to_end.json');
  const r = run(process.execPath, ['--expose-gc', path.join(here, 'js/end_to_end.mjs'), '--json', out, ...(large ? ['--large'] : []), ...(quick ? ['--quick'] : [])], {
    env: { ...process.env, TEXTVEIL_BENCH_CORPUS: corpusDir },
  });
  if (!r.ok) fail(r.message);
  return out;
}

// The event loop under async calls; its own markdown section.
function runEventLoopBenchmark() {
  const out = path.join(resultsDir, 'event_loop.md');
  const r = run(process.execPath, ['--expose-gc', path.join(here, 'js/event_loop.mjs'), '--out', out], {
    env: { ...process.env, TEXTVEIL_BENCH_CORPUS: corpusDir, UV_THREADPOOL_SIZE: '4' },
  });
  if (!r.ok) fail(r.message);
  return out;
}

// Masking and restoring from 1 to 64 MiB, natively and from JavaScript,
// and the phases of a call; its own markdown section.
function runScalingBenchmark() {
  const out = path.join(resultsDir, 'scaling.md');
  const native = path.join(resultsDir, 'mask_bench.json');
  const r = run(process.execPath, ['--expose-gc', path.join(here, 'js/scaling.mjs'), '--native', native, '--out', out, ...(quick ? ['--quick'] : [])], {
    env: { ...process.env, TEXTVEIL_BENCH_CORPUS: corpusDir },
  });
  if (!r.ok) fail(r.message);
  return out;
}

// Sessions and restorers by number of values; its own markdown section.
function runSessionBenchmark() {
  const out = path.join(resultsDir, 'session_scaling.md');
  const r = run(process.execPath, ['--expose-gc', path.join(here, 'js/session_scaling.mjs'), '--out', out, ...(quick ? ['--quick'] : [])]);
  if (!r.ok) fail(r.message);
  return out;
}

// The result objects: lib/result-builder.js against the plainest
// JavaScript building the same; its own markdown section.
function runBuilderFloorBenchmark() {
  const out = path.join(resultsDir, 'builder_floor.md');
  const r = run(process.execPath, [path.join(here, 'js/builder_floor.mjs'), '--out', out, ...(quick ? ['--quick'] : [])], {
    env: { ...process.env, TEXTVEIL_BENCH_CORPUS: corpusDir },
  });
  if (!r.ok) fail(r.message);
  return out;
}

// One short chat message, call by call; its own markdown section.
function runSmallCallsBenchmark() {
  const out = path.join(resultsDir, 'small_calls.md');
  const r = run(process.execPath, [path.join(here, 'js/small_calls.mjs'), '--out', out, ...(quick ? ['--quick'] : [])]);
  if (!r.ok) fail(r.message);
  return out;
}

// Chat messages masked in one call against one call per string, and
// streamed chunks restored; its own markdown section.
function runChatMessagesBenchmark() {
  const out = path.join(resultsDir, 'chat_messages.md');
  const r = run(process.execPath, [path.join(here, 'js/chat_messages.mjs'), '--out', out, ...(quick ? ['--quick'] : [])]);
  if (!r.ok) fail(r.message);
  return out;
}

// Tokens per placeholder of each style; its own markdown section.
function runPlaceholderTokensBenchmark() {
  const out = path.join(resultsDir, 'placeholder_tokens.md');
  const r = run(process.execPath, [path.join(here, 'js/placeholder_tokens.mjs'), '--out', out, ...(quick ? ['--quick'] : [])]);
  if (!r.ok) fail(r.message);
  return out;
}

// Throughput of each placeholder style against random ones; its own
// markdown section.
function runPlaceholderStylesBenchmark() {
  const out = path.join(resultsDir, 'placeholder_styles.md');
  const r = run(process.execPath, ['--expose-gc', path.join(here, 'js/placeholder_styles.mjs'), '--out', out, ...(quick ? ['--quick'] : [])], {
    env: { ...process.env, TEXTVEIL_BENCH_CORPUS: corpusDir },
  });
  if (!r.ok) fail(r.message);
  return out;
}

function machine() {
  const cpuinfo = fs.existsSync('/proc/cpuinfo') ? fs.readFileSync('/proc/cpuinfo', 'utf8') : '';
  const model = cpuinfo.match(/^model name\s*:\s*(.*)$/m)?.[1] ?? os.cpus()[0]?.model ?? 'unknown CPU';
  const compiler = spawnSync('c++', ['--version'], { encoding: 'utf8' }).stdout?.split('\n')[0] ?? '';
  return {
    cpu: model.trim(),
    cores: os.availableParallelism?.() ?? os.cpus().length,
    memoryGiB: Math.round(os.totalmem() / 2 ** 30),
    os: `${os.type()} ${os.release()}`,
    node: process.version,
    compiler,
  };
}

function lastResults() {
  const cpp = [...PROGRAMS.map((p) => `${p}.json`), RUST_RESULTS].map((f) => path.join(resultsDir, f)).filter((f) => fs.existsSync(f));
  const js = path.join(resultsDir, 'end_to_end.json');
  if (cpp.length === 0 || !fs.existsSync(js)) fail('no results yet: run `npm run bench` first');
  return { cpp, js };
}

function main() {
  const started = Date.now();
  const reportOnly = argv.includes('--report-only');
  const missing = checkLibraries();
  let addonNote = null;
  let cpp;
  let js;
  if (reportOnly) {
    ({ cpp, js } = lastResults());
  } else {
    if (missing.includes('benchmark')) fail('Google Benchmark is required for the C++ benchmarks');
    fs.mkdirSync(resultsDir, { recursive: true });
    ensureCorpora();
    ensureBenchPackages();
    buildNative();
    addonNote = buildAddon();
    cpp = runCppBenchmarks();
    const rust = runRustRegexPeer(missing);
    if (rust) cpp.push(rust);
    js = runJsBenchmarks();
    runBuilderFloorBenchmark();
    runSmallCallsBenchmark();
    runScalingBenchmark();
    runEventLoopBenchmark();
    runSessionBenchmark();
    runChatMessagesBenchmark();
    runPlaceholderTokensBenchmark();
    runPlaceholderStylesBenchmark();
  }
  const command = process.env.npm_lifecycle_event === 'bench'
    ? `npm run bench${argv.length ? ` -- ${argv.join(' ')}` : ''}`
    : `node bench/run.mjs ${argv.join(' ')}`.trim();
  const table = renderReport({
    cpp: cpp.map((f) => JSON.parse(fs.readFileSync(f, 'utf8'))),
    js: JSON.parse(fs.readFileSync(js, 'utf8')),
    machine: machine(),
    command,
    missing,
    notes: addonNote ? [addonNote] : [],
    seconds: (Date.now() - started) / 1000,
  });
  const sections = ['builder_floor.md', 'small_calls.md', 'scaling.md', 'event_loop.md', 'session_scaling.md', 'chat_messages.md', 'placeholder_tokens.md', 'placeholder_styles.md'].map((f) => path.join(resultsDir, f)).filter((f) => fs.existsSync(f));
  const full = [table, ...sections.map((f) => fs.readFileSync(f, 'utf8'))].join('\n');
  fs.writeFileSync(path.join(resultsDir, 'table.md'), full);
  console.log(`\n${full}`);
}

main();
