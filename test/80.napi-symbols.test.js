'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const path = require('node:path');

const { symbols } = require('node-api-headers');

const addon = path.join(path.dirname(require.resolve('textveil')), 'build/release/Release/textveil.node');

function dynamicSymbols(flag) {
  return execFileSync('nm', ['-D', flag, addon], { encoding: 'utf8' })
    .split('\n')
    .map((line) => line.trim().split(/\s+/).pop())
    .filter(Boolean);
}

test('the addon imports Node-API version 1 functions only', () => {
  const version1 = new Set([...symbols.v1.js_native_api_symbols, ...symbols.v1.node_api_symbols]);
  const imported = dynamicSymbols('--undefined-only').filter((name) => /^(napi|node_api)_/.test(name));
  assert.ok(imported.includes('napi_wrap'), `no Node-API imports found: ${imported}`);
  assert.deepEqual(imported.filter((name) => !version1.has(name)), []);
});

test('the addon exports the module entry alone', () => {
  assert.deepEqual(dynamicSymbols('--defined-only'), ['napi_register_module_v1']);
});
