// Real text already on the machine, read and never kept: Debian package
// changelogs and the JavaScript under the repository's node_modules, in
// sorted order up to a size, so two runs on one machine read the same.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { NUMBER_TYPES } from './clean/corpus.mjs';

const LIMIT_PER_SOURCE = 8 << 20;
const LARGEST_FILE = 2 << 20;

function debianChangelogs() {
  const docs = '/usr/share/doc';
  if (!fs.existsSync(docs)) return [];
  return fs
    .readdirSync(docs)
    .sort()
    .map((name) => path.join(docs, name, 'changelog.Debian.gz'))
    .filter((file) => fs.existsSync(file));
}

function javascriptFiles(dir, out = []) {
  let entries;
  try {
    entries = fs.readdirSync(dir, { withFileTypes: true });
  } catch {
    return out;
  }
  for (const e of entries.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0))) {
    const full = path.join(dir, e.name);
    if (e.isDirectory()) javascriptFiles(full, out);
    else if (e.isFile() && e.name.endsWith('.js')) out.push(full);
  }
  return out;
}

function readUpTo(files, read) {
  const texts = [];
  let bytes = 0;
  for (const file of files) {
    if (bytes >= LIMIT_PER_SOURCE) break;
    let buffer;
    try {
      buffer = read(file);
    } catch {
      continue;
    }
    if (buffer.length > LARGEST_FILE) continue;
    texts.push(buffer.toString('utf8'));
    bytes += buffer.length;
  }
  return { texts, bytes };
}

export function readSystemCorpus(repoRoot) {
  const sources = [
    { where: '/usr/share/doc/*/changelog.Debian.gz', ...readUpTo(debianChangelogs(), (f) => zlib.gunzipSync(fs.readFileSync(f))) },
    { where: 'node_modules/**/*.js', ...readUpTo(javascriptFiles(path.join(repoRoot, 'node_modules')), (f) => fs.readFileSync(f)) },
  ].filter((s) => s.texts.length > 0);
  return sources;
}

export function measureSystemCorpus(sources, columns) {
  const cells = columns.map((c) => {
    if (!c) return null;
    const byType = {};
    for (const s of sources) {
      for (const text of s.texts) {
        for (const e of c.anonymizer.anonymize(text).entities) if (NUMBER_TYPES.has(e.entityType)) byType[e.entityType] = (byType[e.entityType] ?? 0) + 1;
      }
    }
    return { byType };
  });
  return {
    bytes: sources.reduce((sum, s) => sum + s.bytes, 0),
    sources: sources.map((s) => ({ where: s.where, files: s.texts.length })),
    cells,
  };
}
