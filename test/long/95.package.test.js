'use strict';

// The packed package with a prebuilt binary installs and works where there
// is no compiler: a fresh folder, a PATH holding only node, and the package
// used from CommonJS, ESM and the command line.

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync, spawnSync } = require('node:child_process');

const ROOT = path.resolve(__dirname, '..', '..');
const TEXT = 'Mail jane.doe@example.com or call 555-123-4567.';

function npmCli() {
  if (process.env.npm_execpath && process.env.npm_execpath.endsWith('.js')) return process.env.npm_execpath;
  const npm = execFileSync('sh', ['-c', 'command -v npm'], { encoding: 'utf8' }).trim();
  return fs.realpathSync(npm);
}

function packInto(dir, from) {
  const out = execFileSync(process.execPath, [npmCli(), 'pack', '--json', '--pack-destination', dir, from], {
    cwd: ROOT,
    encoding: 'utf8',
    env: { ...process.env, npm_config_loglevel: 'error' },
  });
  return path.join(dir, JSON.parse(out)[0].filename);
}

test('the packed package installs without a compiler and masks from CommonJS, ESM and the CLI', (t) => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'textveil-package-'));
  t.after(() => fs.rmSync(work, { recursive: true, force: true }));

  // What the tarball holds, plus a prebuild.
  const plain = packInto(work, ROOT);
  const stage = path.join(work, 'stage');
  fs.mkdirSync(stage);
  execFileSync('tar', ['-xzf', plain, '-C', stage]);
  fs.rmSync(plain);
  const staged = path.join(stage, 'package');
  for (const unwanted of ['test', 'fuzz', 'bench', 'stress', 'tools', 'core/tests']) {
    assert.ok(!fs.existsSync(path.join(staged, unwanted)), `the tarball holds ${unwanted}/`);
  }
  for (const wanted of ['index.js', 'index.mjs', 'index.d.ts', 'bin/textveil.js', 'CMakeLists.txt', 'core/src', 'node/src']) {
    assert.ok(fs.existsSync(path.join(staged, wanted)), `the tarball lacks ${wanted}`);
  }
  execFileSync(process.execPath, [path.join(ROOT, 'tools/prebuild.mjs'), '--root', staged], { stdio: 'ignore' });
  const tarball = packInto(work, staged);

  // Only node and a shell (npm runs scripts with sh) on the PATH; node as a
  // copy, so that npm cannot find the compilers beside the real one.
  const bin = path.join(work, 'bin');
  fs.mkdirSync(bin);
  const node = path.join(bin, 'node');
  fs.copyFileSync(process.execPath, node);
  fs.chmodSync(node, 0o755);
  fs.symlinkSync('/bin/sh', path.join(bin, 'sh'));
  // The rest of the environment stays (a proxy's certificates, npm's own
  // settings), but not what an outer npm run sets for its own script.
  const env = { ...process.env, PATH: bin, npm_config_loglevel: 'error' };
  for (const name of Object.keys(env)) {
    if (name.startsWith('npm_') && !name.startsWith('npm_config_')) delete env[name];
  }
  for (const tool of ['cmake', 'make', 'c++', 'g++', 'cc']) {
    assert.ok(spawnSync(tool, ['--version'], { env }).error, `${tool} is reachable`);
  }

  const app = path.join(work, 'app');
  fs.mkdirSync(app);
  fs.writeFileSync(path.join(app, 'package.json'), '{ "name": "app", "private": true }\n');
  const install = spawnSync(node, [npmCli(), 'install', '--prefer-offline', '--no-audit', '--no-fund', tarball], {
    cwd: app,
    env,
    encoding: 'utf8',
  });
  assert.equal(install.status, 0, install.stdout + install.stderr);
  const installed = path.join(app, 'node_modules/textveil');
  assert.ok(!fs.existsSync(path.join(installed, 'build')), 'the install compiled the addon');

  const check = (file, source) => {
    fs.writeFileSync(path.join(app, file), source);
    const r = spawnSync(node, [file], { cwd: app, env, encoding: 'utf8' });
    assert.equal(r.status, 0, r.stderr);
    return r.stdout;
  };
  const use = (load) => `${load}
const r = new Anonymizer(['email', 'phone']).anonymize(${JSON.stringify(TEXT)});
console.log(r.anonymizedText, Object.keys(r.mapping).length);`;
  for (const out of [
    check('cjs.js', use("const { Anonymizer } = require('textveil');")),
    check('esm.mjs', use("import { Anonymizer } from 'textveil';")),
  ]) {
    assert.match(out, /^Mail EMAIL_[0-9a-f]{32} or call PHONE_[0-9a-f]{32}\. 2\n$/);
  }
  const cli = spawnSync(path.join(app, 'node_modules/.bin/textveil'), ['mask', '--types', 'email'], {
    cwd: app,
    env,
    input: TEXT,
    encoding: 'utf8',
  });
  assert.equal(cli.status, 0, cli.stderr);
  assert.match(cli.stdout, /^Mail EMAIL_[0-9a-f]{32} or call 555-123-4567\.$/);

  // Without a binary for this system, loading says how to build one.
  fs.rmSync(path.join(installed, 'prebuilds'), { recursive: true });
  const missing = spawnSync(node, ['cjs.js'], { cwd: app, env, encoding: 'utf8' });
  assert.notEqual(missing.status, 0);
  assert.match(missing.stderr, /no native addon for .*npm rebuild textveil.*C\+\+20 compiler/s);
});
