'use strict';
// Runs `script` in a child node under `ulimit -v` (2 GB) with the local
// build (a sanitizer runtime reserves more than the limit allows), and
// returns what it printed as JSON, after checking that it exited cleanly.
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');

function runWithMemoryLimit(script) {
  const env = { ...process.env };
  for (const name of ['LD_PRELOAD', 'NODE_OPTIONS', 'TEXTVEIL_ADDON']) delete env[name];
  const r = spawnSync('sh', ['-c', 'ulimit -v 2000000; exec "$@"', 'sh', process.execPath, '-e', script], {
    encoding: 'utf8',
    env,
  });
  assert.equal(r.signal, null, r.stderr);
  assert.equal(r.status, 0, r.stderr);
  return JSON.parse(r.stdout);
}

module.exports = { runWithMemoryLimit };
