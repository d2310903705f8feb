'use strict';
// Preloaded with --require: loads the addon file named by TEXTVEIL_ADDON
// wherever the package would load its own addon (the local build or a
// prebuild), so the unchanged JavaScript suite runs against another build
// (the sanitized one). The package has no such switch of its own.
const Module = require('node:module');
const path = require('node:path');

// LeakSanitizer checks the test processes, the runner's direct children,
// and no other: its tracer can crash at the exit of a short-lived process
// whose worker threads are still ending (seen in the tool's children on a
// loaded machine), which says nothing about our code. The sanitize script
// starts the runner with leak checks off; each process passes its depth on.
const depth = Number(process.env.TEXTVEIL_PROCESS_DEPTH ?? '0');
process.env.TEXTVEIL_PROCESS_DEPTH = String(depth + 1);
if (process.env.TEXTVEIL_LEAK_CHECK_DEPTH && process.env.ASAN_OPTIONS) {
  const leaks = depth + 1 === Number(process.env.TEXTVEIL_LEAK_CHECK_DEPTH) ? 1 : 0;
  process.env.ASAN_OPTIONS = process.env.ASAN_OPTIONS.replace(/detect_leaks=\d/, `detect_leaks=${leaks}`);
}

const replacement = process.env.TEXTVEIL_ADDON;
if (replacement) {
  const { addonCandidates } = require('../lib/load-addon');
  const ours = new Set(addonCandidates());
  const loadNative = Module._extensions['.node'];
  Module._extensions['.node'] = function loadAddon(module, filename) {
    return loadNative(module, ours.has(filename) ? path.resolve(replacement) : filename);
  };
}
