'use strict';
// Preloaded with --require: loads the addon file named by TEXTVEIL_ADDON
// wherever the package would load build/release/Release/textveil.node, so
// the unchanged JavaScript suite runs against another build (the sanitized
// one). index.js has no such switch of its own.
const Module = require('node:module');
const path = require('node:path');

const replacement = process.env.TEXTVEIL_ADDON;
if (replacement) {
  const released = path.join(__dirname, '..', 'build', 'release', 'Release', 'textveil.node');
  const loadNative = Module._extensions['.node'];
  Module._extensions['.node'] = function loadAddon(module, filename) {
    return loadNative(module, filename === released ? path.resolve(replacement) : filename);
  };
}
