'use strict';

// The command line's placeholder styles and keys: numbered placeholders,
// placeholders derived with a key file (and the key file's checks), and
// mapping files sealed with that key.

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const crypto = require('node:crypto');

const { SECRETS, TICKET, LOG, tempDir, write, run } = require('./support/cli.cjs');

function keyFile(dir, name, content, mode = 0o600) {
  const file = write(dir, name, content);
  fs.chmodSync(file, mode);
  return file;
}

test('mask --placeholders numbered numbers per label and restore gives the input back', (t) => {
  const dir = tempDir(t);
  const ticket = write(dir, 'ticket.txt', TICKET);
  const mapping = path.join(dir, 'map.json');
  const masked = run(['mask', '-q', '--placeholders', 'numbered', '-m', mapping, ticket]);
  assert.equal(masked.status, 0, masked.stderr);
  assert.match(masked.stdout, /\bEMAIL_1\b/);
  assert.doesNotMatch(masked.stdout, /[0-9a-f]{32}/);
  const entries = JSON.parse(fs.readFileSync(mapping, 'utf8'));
  assert.equal(entries.EMAIL_1, SECRETS.email);
  for (const value of Object.values(entries)) assert.ok(!masked.stdout.includes(value));
  const file = write(dir, 'masked.txt', masked.stdout);
  const restored = run(['restore', '-q', '-m', mapping, file]);
  assert.equal(restored.status, 0, restored.stderr);
  assert.equal(restored.stdout, TICKET);
});

test('a number already in the input is skipped on the command line too', (t) => {
  const dir = tempDir(t);
  const input = write(dir, 'in.txt', `see email_1 and EMAIL_2 then ${SECRETS.email}\n`);
  const masked = run(['mask', '-q', '--placeholders', 'numbered', input]);
  assert.equal(masked.status, 0, masked.stderr);
  assert.equal(masked.stdout, 'see email_1 and EMAIL_2 then EMAIL_3\n');
});

test('--key-file gives a value the same placeholder in every run, and another key another', (t) => {
  const dir = tempDir(t);
  const log = write(dir, 'log.txt', LOG);
  const raw = keyFile(dir, 'raw.key', crypto.randomBytes(32));
  const hex = keyFile(dir, 'hex.key', `${fs.readFileSync(raw).toString('hex')}\n`);
  const other = keyFile(dir, 'other.key', crypto.randomBytes(32));
  const first = run(['mask', '-q', '--key-file', raw, log]);
  const again = run(['mask', '-q', '--key-file', hex, '--line-buffered', log]);
  const withJobs = run(['mask', '-q', '--key-file', raw, '-j', '2', log]);
  const otherKey = run(['mask', '-q', '--key-file', other, log]);
  for (const result of [first, again, withJobs, otherKey]) assert.equal(result.status, 0, result.stderr);
  assert.match(first.stdout, /EMAIL_[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}/);
  assert.equal(again.stdout, first.stdout);
  assert.equal(withJobs.stdout, first.stdout);
  assert.notEqual(otherKey.stdout, first.stdout);
});

test('a key file is refused when others may read it, or when it holds no key', (t) => {
  const dir = tempDir(t);
  const log = write(dir, 'log.txt', LOG);
  const cases = [
    { file: keyFile(dir, 'group.key', crypto.randomBytes(32), 0o640), message: /open to other users \(mode 0640\): chmod 600/ },
    { file: keyFile(dir, 'world.key', crypto.randomBytes(32), 0o604), message: /open to other users \(mode 0604\)/ },
    { file: keyFile(dir, 'short.key', crypto.randomBytes(31)), message: /must hold 32 raw bytes or 64 hex digits/ },
    { file: keyFile(dir, 'nothex.key', `${'g'.repeat(64)}\n`), message: /must hold 32 raw bytes or 64 hex digits/ },
    { file: path.join(dir, 'missing.key'), message: /cannot read key file .*no such file/ },
  ];
  for (const { file, message } of cases) {
    const result = run(['mask', '-q', '--key-file', file, log]);
    assert.equal(result.status, 1, file);
    assert.match(result.stderr, message);
    assert.equal(result.stdout, '');
  }
});

test('--seal writes a mapping file only the key opens, in the chunked and the line-buffered modes', (t) => {
  const dir = tempDir(t);
  const ticket = write(dir, 'ticket.txt', TICKET);
  const key = keyFile(dir, 'k.key', crypto.randomBytes(32));
  const other = keyFile(dir, 'other.key', crypto.randomBytes(32));
  for (const mode of [[], ['--line-buffered'], ['-j', '2']]) {
    const mapping = path.join(dir, `map${mode.join('')}.sealed`);
    // Small chunks, so the chunked modes write several sealed lines.
    const masked = run(['mask', '-q', '--key-file', key, '--seal', '-m', mapping, ...mode, ticket],
      { env: { TEXTVEIL_CHUNK_BYTES: '64' } });
    assert.equal(masked.status, 0, masked.stderr);
    assert.equal(fs.statSync(mapping).mode & 0o777, 0o600);
    const stored = fs.readFileSync(mapping, 'utf8');
    for (const value of Object.values(SECRETS)) assert.ok(!stored.includes(value), `${mode}: ${value} in the clear`);
    const file = write(dir, `masked${mode.join('')}.txt`, masked.stdout);

    const restored = run(['restore', '-q', '-m', mapping, '--key-file', key, file]);
    assert.equal(restored.status, 0, restored.stderr);
    assert.equal(restored.stdout, TICKET, mode.join(' '));

    const noKey = run(['restore', '-q', '-m', mapping, file]);
    assert.equal(noKey.status, 1);
    assert.match(noKey.stderr, /is sealed: restore it with --key-file/);
    const wrongKey = run(['restore', '-q', '-m', mapping, '--key-file', other, file]);
    assert.equal(wrongKey.status, 1);
    assert.match(wrongKey.stderr, /line 1 cannot be opened/);
    assert.equal(wrongKey.stdout, '');
  }
});

test('the new flags are refused where they cannot work', (t) => {
  const dir = tempDir(t);
  const log = write(dir, 'log.txt', LOG);
  const key = keyFile(dir, 'k.key', crypto.randomBytes(32));
  const cases = [
    { args: ['--placeholders', 'short'], message: /--placeholders takes random or numbered/ },
    { args: ['--placeholders', 'numbered', '-j', '2'], message: /cannot go with --jobs/ },
    { args: ['--placeholders', 'numbered', '--key-file', key], message: /cannot go with --key-file/ },
    { args: ['--types', 'email', '--placeholders', 'numbered'], message: /--types cannot go with --placeholders numbered/ },
    { args: ['--seal', '-m', path.join(dir, 'm.json')], message: /--seal needs --key-file/ },
    { args: ['--seal', '--key-file', key], message: /--seal goes with --mapping/ },
  ];
  for (const { args, message } of cases) {
    const result = run(['mask', '-q', ...args, log]);
    assert.equal(result.status, 2, args.join(' '));
    assert.match(result.stderr, message);
  }
  assert.ok(!fs.existsSync(path.join(dir, 'm.json')));
});
