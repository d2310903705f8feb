'use strict';
// Preloaded with --require: loads the addon file named by TEXTVEIL_ADDON
// wherever the package would load its own addon (the local build or a
// prebuild), so the unchanged JavaScript suite runs against another build
// (the sanitized one). The package has no such switch of its own.
const Module = require('node:module');
const path = require('node:path');

const replacement = process.env.TEXTVEIL_ADDON;
if (replacement) {
  const { addonCandidates } = require('../lib/load-addon');
  const ours = new Set(addonCandidates());
  const loadNative = Module._extensions['.node'];
  Module._extensions['.node'] = function loadAddon(module, filename) {
    return loadNative(module, ours.has(filename) ? path.resolve(replacement) : filename);
  };
}
