'use strict';

// tsc over the fixtures: seconds of compiler start-up, so out of `npm test`;
// `npm run test:ci` runs it.

const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const path = require('node:path');

const tsc = require.resolve('typescript/bin/tsc');

function compile(...files) {
  const args = ['--noEmit', '--strict', '--module', 'nodenext', '--moduleResolution', 'nodenext', '--target', 'es2022'];
  return spawnSync(process.execPath, [tsc, ...args, ...files.map((f) => path.join(__dirname, '..', 'fixtures', f))], {
    encoding: 'utf8',
  });
}

test('the declarations accept the documented use and refuse misuse, from ESM and CommonJS', () => {
  const { status, stdout, stderr } = compile('types-usage.mts', 'types-usage.cts');
  assert.equal(status, 0, stdout + stderr);
});

test('the adapters\' declarations fit the openai and ai packages, from ESM and CommonJS', () => {
  const { status, stdout, stderr } = compile('adapters-usage.mts', 'adapters-usage.cts');
  assert.equal(status, 0, stdout + stderr);
});

test('the store declarations fit the redis and ioredis packages, from ESM and CommonJS', () => {
  const { status, stdout, stderr } = compile('store-usage.mts', 'store-usage.cts');
  assert.equal(status, 0, stdout + stderr);
});
