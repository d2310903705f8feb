'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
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

// Functions past version 1 are looked up while running, where the Node
// has them, never imported: the addon must load on every runtime.
test('the addon names one Node-API function past version 1, looked up rather than imported', () => {
  const version1 = new Set([...symbols.v1.js_native_api_symbols, ...symbols.v1.node_api_symbols, 'napi_register_module_v1']);
  const named = new Set(fs.readFileSync(addon, 'latin1').match(/(?<![A-Za-z0-9_])(?:napi|node_api)_[A-Za-z0-9_]+/g));
  assert.deepEqual([...named].filter((name) => !version1.has(name)), ['node_api_create_external_string_latin1']);
});

test('the addon exports the module entry alone', () => {
  assert.deepEqual(dynamicSymbols('--defined-only'), ['napi_register_module_v1']);
});
