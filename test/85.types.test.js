'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');

// The declarations keep copies of the engine's table of types and of the
// binding's error codes: they must be current.
test('the declared type names and error codes are the addon\'s', () => {
  const { builtinTypes, recognizerNames } = require('../lib/builtin-types');
  const declarations = require('node:fs').readFileSync(path.join(__dirname, '..', 'index.d.ts'), 'utf8');
  const union = (name) => {
    const found = declarations.match(new RegExp(`export type ${name} =\\s*([^;]*);`));
    assert.ok(found, `index.d.ts declares ${name}`);
    return [...found[1].matchAll(/'([^']*)'/g)].map((m) => m[1]).sort();
  };
  assert.deepEqual(union('EntityTypeName'), builtinTypes.map((row) => row.name).sort());
  assert.deepEqual(union('BuiltinEntityType'), builtinTypes.map((row) => row.entityType).sort());
  assert.deepEqual(union('RecognizerName'), [...recognizerNames].sort());
  const { errorCodes } = require('../lib/load-addon').loadAddon().internals;
  assert.deepEqual(union('AnonymizerErrorCode'), [...errorCodes].sort());
});
