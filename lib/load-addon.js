'use strict';
// Finds the native addon: a local build first (a clone, or after
// `npm rebuild textveil`), then the prebuilt binary for this platform that
// the package ships. When neither is there, the error says how to build.
const fs = require('node:fs');
const { localAddon, prebuiltAddon, prebuildFitsThisSystem } = require('./build-settings');

function addonCandidates() {
  const candidates = [localAddon];
  if (prebuildFitsThisSystem()) candidates.push(prebuiltAddon());
  return candidates;
}

function loadAddon() {
  const found = addonCandidates().find((file) => fs.existsSync(file));
  if (found === undefined) {
    const error = new Error(
      `textveil: no native addon for ${process.platform}-${process.arch}: no prebuilt binary ships for this ` +
        'system and none was built here. Build it with `npm rebuild textveil`, which needs CMake 3.20 or ' +
        'later, make or ninja, and a C++20 compiler (g++ 10 or clang 12 and later).',
    );
    error.code = 'MODULE_NOT_FOUND';
    throw error;
  }
  return require(found);
}

module.exports = { loadAddon, addonCandidates };
