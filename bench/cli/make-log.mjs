#!/usr/bin/env node
// Writes a server log of about SIZE megabytes (default 50) from the seeded
// logs corpus, so every run masks the same bytes.
//
//   node bench/cli/make-log.mjs OUT [SIZE_MB]

import fs from 'node:fs';

import { DEFAULT_SEED } from '../corpus/generate.mjs';
import { makeLogs } from '../corpus/logs.mjs';

export function makeLogFile(out, megabytes = 50) {
  const bytes = Math.round(megabytes * 1e6);
  // Generated in slices of distinct seeds: one string of 50 MB is slow to build.
  const fd = fs.openSync(out, 'w');
  try {
    for (let written = 0, slice = 0; written < bytes; slice++) {
      const text = makeLogs(DEFAULT_SEED + slice, Math.min(8e6, bytes - written));
      fs.writeSync(fd, text);
      written += Buffer.byteLength(text);
    }
  } finally {
    fs.closeSync(fd);
  }
  return out;
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [out, size] = process.argv.slice(2);
  if (!out) {
    console.error('usage: make-log.mjs OUT [SIZE_MB]');
    process.exit(2);
  }
  makeLogFile(out, size === undefined ? 50 : Number(size));
}
