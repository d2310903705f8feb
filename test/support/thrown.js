'use strict';
// What a call throws, as the tests compare errors: the class's name, the
// code and the message. Fails when the call returns.
const assert = require('node:assert/strict');

function thrown(fn) {
  try {
    fn();
  } catch (error) {
    return { name: error.constructor.name, code: error.code, message: error.message };
  }
  assert.fail('expected a throw');
}

module.exports = { thrown };
