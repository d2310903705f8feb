'use strict';

// What the command-line tests share: the fixtures, and the tool run as a
// user runs it, a child process on real files in a temporary folder.

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const ROOT = path.join(__dirname, '..', '..');
const CLI = path.join(ROOT, 'bin', 'textveil.js');

// Every value the fixtures hold; none may ever reach standard error.
const SECRETS = {
  email: 'ann.lee@example.com',
  otherEmail: 'ops@example.net',
  phone: '415-555-0132',
  card: '4111 1111 1111 1111',
  ip: '203.0.113.42',
  url: 'https://intranet.example.org/u/ann',
  ssn: '123-45-6789',
  person: 'Zoë Quist',
};

const TICKET = [
  `Café ticket: Zoë Quist <${SECRETS.email}> rang from ${SECRETS.phone}.`,
  `Card ${SECRETS.card}, ssn ${SECRETS.ssn}; seen at ${SECRETS.ip}.`,
  `Profile: ${SECRETS.url} — reply to ${SECRETS.email}.`,
  '',
].join('\n');

const LOG = [
  `GET /login from ${SECRETS.ip} user=${SECRETS.email}`,
  `mail to ${SECRETS.otherEmail} via ${SECRETS.ip}`,
  '',
].join('\n');

function tempDir(t) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'textveil-cli-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  return dir;
}

function write(dir, name, content) {
  const file = path.join(dir, name);
  fs.writeFileSync(file, content);
  return file;
}

function run(args, { input = '', env = {}, cwd = ROOT } = {}) {
  const environment = { ...process.env, ...env };
  if (!('TEXTVEIL_CHUNK_BYTES' in env)) delete environment.TEXTVEIL_CHUNK_BYTES;
  const result = spawnSync(process.execPath, [CLI, ...args], { cwd, input, env: environment });
  const stderr = result.stderr.toString();
  for (const value of Object.values(SECRETS)) {
    assert.ok(!stderr.includes(value), `standard error shows a value: ${stderr}`);
  }
  return { status: result.status, stdout: result.stdout.toString(), stderr };
}

function readJson(file) {
  return JSON.parse(fs.readFileSync(file, 'utf8'));
}

function readJsonLines(file) {
  return fs.readFileSync(file, 'utf8').split('\n').filter(Boolean).map((line) => JSON.parse(line));
}

const PLACEHOLDER = /[A-Z_]+_[0-9a-f]{32}/g;

// Placeholders are random: name them by order of first appearance.
function normalizer() {
  const names = new Map();
  return (text) => text.replace(/_[0-9a-f]{32}/g, (tail) => {
    if (!names.has(tail)) names.set(tail, `_#${names.size}`);
    return names.get(tail);
  });
}

function assertMasked(masked, mapping, values = Object.values(mapping)) {
  for (const value of values) assert.ok(!masked.includes(value), `left in the output: ${value}`);
  for (const placeholder of masked.match(PLACEHOLDER) || []) {
    assert.ok(Object.hasOwn(mapping, placeholder), `not in the mapping: ${placeholder}`);
  }
}

module.exports = {
  ROOT, CLI, SECRETS, TICKET, LOG, PLACEHOLDER,
  tempDir, write, run, readJson, readJsonLines, normalizer, assertMasked,
};
