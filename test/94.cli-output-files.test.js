'use strict';

// The command-line tool's output files: created private, never one of
// the inputs, kept unless --force, and not left behind by a failed or
// interrupted run.

const test = require('node:test');
const assert = require('node:assert/strict');
const { spawn, spawnSync } = require('node:child_process');
const { once } = require('node:events');
const fs = require('node:fs');
const path = require('node:path');
const { Restorer } = require('textveil');

const {
  CLI, TICKET, tempDir, write, run, readJson, assertMasked,
} = require('./support/cli.cjs');

test('the mapping and entities files are created with mode 0600 whatever the umask', (t) => {
  const dir = tempDir(t);
  const ticket = write(dir, 'ticket.txt', TICKET);
  const mappingFile = path.join(dir, 'map.json');
  const entitiesFile = path.join(dir, 'entities.jsonl');
  const result = spawnSync('sh', ['-c', 'umask 000; exec "$@"', 'sh', process.execPath, CLI, 'mask', '-m', mappingFile,
    '--entities', entitiesFile, ticket]);
  assert.equal(result.status, 0, result.stderr.toString());
  assert.equal(fs.statSync(mappingFile).mode & 0o777, 0o600);
  assert.equal(fs.statSync(entitiesFile).mode & 0o777, 0o600);
});

test('an output that is one of the inputs is refused before anything is written', (t) => {
  const dir = tempDir(t);
  const ticket = write(dir, 'ticket.txt', TICKET);
  const emptyMapping = write(dir, 'empty.json', '{}');
  const viaShell = (script, ...args) => spawnSync('sh', ['-c', script, 'sh', process.execPath, CLI, ...args]);
  const cases = [
    { run: () => viaShell('exec "$1" "$2" mask "$3" >> "$3"', ticket), message: /standard output is the input file .*ticket\.txt/ },
    { run: () => viaShell('exec "$1" "$2" mask < "$3" >> "$3"', ticket), message: /standard output is the input file standard input/ },
    { run: () => viaShell('exec "$1" "$2" restore -m "$4" "$3" >> "$3"', ticket, emptyMapping), message: /standard output is the input file/ },
    { run: () => viaShell('exec "$1" "$2" mask -f --entities "$3" "$3"', ticket), message: /entities file .* is the input file/ },
    { run: () => viaShell('exec "$1" "$2" mask -f -m "$3" "$3" > /dev/null', ticket), message: /mapping file .* is the input file/ },
  ];
  for (const { run: start, message } of cases) {
    const result = start();
    assert.equal(result.status, 1, result.stderr.toString());
    assert.match(result.stderr.toString(), message);
    assert.equal(fs.readFileSync(ticket, 'utf8'), TICKET);
  }
});

test('an interrupted run leaves no reserved output file behind, SIGQUIT included', async (t) => {
  const dir = tempDir(t);
  for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP', 'SIGQUIT']) {
    const mappingFile = path.join(dir, `map-${signal}.json`);
    // Reading standard input that never ends: the mapping file is reserved, then the signal comes.
    const child = spawn(process.execPath, [CLI, 'mask', '-q', '-m', mappingFile], { stdio: ['pipe', 'ignore', 'pipe'] });
    while (!fs.existsSync(mappingFile)) await new Promise((resolve) => setTimeout(resolve, 10));
    child.kill(signal);
    const [code] = await once(child, 'exit');
    assert.notEqual(code, 0, signal);
    assert.ok(!fs.existsSync(mappingFile), `${signal} left ${mappingFile}`);
  }
});

test('a run interrupted after masked text went out keeps the mapping of that text', async (t) => {
  const dir = tempDir(t);
  const mappingFile = path.join(dir, 'map.json');
  const child = spawn(process.execPath, [CLI, 'mask', '-q', '-m', mappingFile], {
    stdio: ['pipe', 'pipe', 'pipe'], env: { ...process.env, TEXTVEIL_CHUNK_BYTES: '16' },
  });
  let out = '';
  child.stdout.setEncoding('utf8');
  child.stdout.on('data', (piece) => { out += piece; });
  // Standard input stays open: the run only ends by the signal.
  child.stdin.write(`${TICKET}\n`);
  while (!out.includes(TICKET.split('\n')[0].slice(0, 4))) await new Promise((resolve) => setTimeout(resolve, 10));
  child.kill('SIGTERM');
  const [code] = await once(child, 'exit');
  assert.notEqual(code, 0);
  const mapping = readJson(mappingFile);
  const restorer = new Restorer(mapping);
  assert.ok(Object.keys(mapping).length > 0);
  for (const placeholder of out.match(/[A-Z_]+_[0-9a-f]{32}/g) ?? []) {
    assert.ok(Object.hasOwn(mapping, placeholder), 'every placeholder that went out is in the mapping');
  }
  const restored = restorer.restore(out);
  assert.ok(restored.length > 0 && `${TICKET}\n`.startsWith(restored), restored);
});

test('an existing output file is kept unless --force, which replaces it whole with mode 0600', (t) => {
  const dir = tempDir(t);
  const ticket = write(dir, 'ticket.txt', TICKET);
  for (const option of ['--mapping', '--entities']) {
    const target = write(dir, `old${option}.json`, 'keep me\n');
    fs.chmodSync(target, 0o644);

    const refused = run(['mask', option, target, ticket]);
    assert.equal(refused.status, 1, option);
    assert.match(refused.stderr, /already exists; use --force/);
    assert.equal(refused.stdout, '', `${option}: masked although the output was refused`);
    assert.equal(fs.readFileSync(target, 'utf8'), 'keep me\n');

    const forced = run(['mask', option, target, '--force', ticket]);
    assert.deepEqual({ status: forced.status, stderr: forced.stderr }, { status: 0, stderr: '' }, option);
    assert.notEqual(fs.readFileSync(target, 'utf8'), 'keep me\n');
  }
  const mappingFile = path.join(dir, 'old--mapping.json');
  assert.equal(fs.statSync(mappingFile).mode & 0o777, 0o600);
  assertMasked(run(['mask', '-f', '-m', mappingFile, ticket]).stdout, readJson(mappingFile));
  assert.deepEqual(fs.readdirSync(dir).sort(), ['old--entities.json', 'old--mapping.json', 'ticket.txt']);
});

test('a run that fails before writing leaves no new output file; one that fails after keeps the mapping of what it wrote', (t) => {
  const dir = tempDir(t);
  const ticket = write(dir, 'ticket.txt', TICKET);
  const latin1 = write(dir, 'latin1.txt', Buffer.concat([Buffer.from('Caf'), Buffer.from([0xe9]), Buffer.from('\n')]));
  const old = write(dir, 'old.json', '{}\n');
  const fresh = path.join(dir, 'new.json');
  const cases = [
    // Nothing went out: every new file goes, the old one stays.
    { inputs: [latin1, ticket], args: ['-m', fresh, '--entities', path.join(dir, 'new.jsonl')], kept: null },
    { inputs: [latin1, ticket], args: ['--force', '-m', old], kept: null },
    // The ticket went out masked: its mapping stays, the entities go.
    { inputs: [ticket, latin1], args: ['-m', fresh, '--entities', path.join(dir, 'new.jsonl')], kept: fresh },
    { inputs: [ticket, latin1], args: ['--force', '-m', old], kept: old },
  ];
  for (const { inputs, args, kept } of cases) {
    const result = run(['mask', ...args, ...inputs], { env: { TEXTVEIL_CHUNK_BYTES: '16' } });
    assert.equal(result.status, 1, args.join(' '));
    assert.match(result.stderr, /latin1\.txt is not UTF-8 text \(a bad byte sequence at byte 3\)/);
    const files = ['latin1.txt', 'old.json', 'ticket.txt', ...(kept === fresh ? ['new.json'] : [])].sort();
    assert.deepEqual(fs.readdirSync(dir).sort(), files, args.join(' '));
    if (kept === null) {
      assert.equal(fs.readFileSync(old, 'utf8'), '{}\n');
      continue;
    }
    assert.match(result.stderr, /the mapping of the text written before the failure is in /);
    const restored = new Restorer(JSON.parse(fs.readFileSync(kept, 'utf8'))).restore(result.stdout);
    assert.equal(restored, TICKET, args.join(' '));
    if (kept === fresh) fs.rmSync(fresh);
    fs.writeFileSync(old, '{}\n');
  }
});
