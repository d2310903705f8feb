'use strict';

// textveil mask --line-buffered: each line written as soon as it is final,
// through one session, with the mapping appended as JSON Lines before the
// text that uses it; and restore reading both forms of mapping.

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const {
  SECRETS, TICKET, tempDir, write, run, readJsonLines, normalizer, assertMasked,
} = require('./support/cli.cjs');
const { startCli } = require('./support/cli-pipe.cjs');

// A hang is a failure, not a stuck suite.
const PIPE_TEST = { timeout: 60_000 };

const KEY_BLOCK = '-----BEGIN PRIVATE KEY-----\nMIIEvQIBADANBgkqhkiG9w0BAQEFAASCBKcwggSjAgEAAoIBAQC7\n' +
  'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ01\n-----END PRIVATE KEY-----\n';

function mappingOf(file) {
  return Object.assign({}, ...readJsonLines(file));
}

test('each line comes out while the input is still open, its mapping entries already in the file', PIPE_TEST, async (t) => {
  const dir = tempDir(t);
  const mappingFile = path.join(dir, 'map.jsonl');
  const cli = startCli(['mask', '--line-buffered', '-m', mappingFile]);
  const input = [
    `from ${SECRETS.email}\n`,
    'nothing here\n',
    `again ${SECRETS.email}, call ${SECRETS.phone}\n`,
    `last, no line end ${SECRETS.ip}`,
  ];
  const seen = [];
  for (const [i, line] of input.slice(0, 3).entries()) {
    cli.write(line);
    const lines = await cli.lines(i + 1);
    seen.push(lines[i]);
    // Read at once: every placeholder of the lines out so far is there.
    const mapping = mappingOf(mappingFile);
    assertMasked(lines.join('\n'), mapping, [SECRETS.email, SECRETS.phone]);
  }
  const [email] = seen[0].match(/EMAIL_[0-9a-f]{32}/);
  assert.equal(seen[2].match(/EMAIL_[0-9a-f]{32}/)[0], email, 'one placeholder per value across lines');
  assert.equal(seen[1], 'nothing here');

  cli.write(input[3]);
  const { status, stdout, stderr } = await cli.finish();
  assert.deepEqual({ status, stderr }, { status: 0, stderr: '' });
  assert.equal(fs.statSync(mappingFile).mode & 0o777, 0o600);
  const entryLines = readJsonLines(mappingFile);
  assert.deepEqual(entryLines.map((entries) => Object.values(entries)), [[SECRETS.email], [SECRETS.phone], [SECRETS.ip]],
    'one line of new entries per line that drew them, each value once');
  const restored = run(['restore', '-m', mappingFile], { input: stdout });
  assert.deepEqual(restored, { status: 0, stdout: input.join(''), stderr: '' });
});

test('values that span lines are masked as the chunked mode masks them, fed a line at a time', PIPE_TEST, async (t) => {
  const dir = tempDir(t);
  const term = `${SECRETS.person}\nHead of Sales`;
  const terms = write(dir, 'terms.json', JSON.stringify({ PERSON: [term] }));
  const cases = [
    { name: 'a term over two lines', args: ['--terms', terms], text: `to ${term} and\n${term}\nbye ${SECRETS.email}\n`, hidden: [SECRETS.person] },
    {
      name: 'a private-key block',
      args: ['--recognizers', 'secret,email'],
      text: `mail ${SECRETS.email}\nkey:\n${KEY_BLOCK}done\n`,
      hidden: ['MIIEvQIBADANBgkqhkiG9w0BAQEFAASCBKcwggSjAgEAAoIBAQC7', SECRETS.email],
      // The line before the block goes out before the block has ended.
      firstOut: 1,
    },
  ];
  for (const { name, args, text, hidden, firstOut } of cases) {
    const cli = startCli(['mask', '--line-buffered', ...args]);
    const lines = text.split(/(?<=\n)/);
    for (const [i, line] of lines.entries()) {
      cli.write(line);
      if (firstOut !== undefined && i === firstOut) await cli.lines(firstOut);
      await new Promise((resolve) => setImmediate(resolve));
    }
    const streamed = await cli.finish();
    assert.deepEqual({ status: streamed.status, stderr: streamed.stderr }, { status: 0, stderr: '' }, name);
    const chunked = run(['mask', ...args, write(dir, 'input.txt', text)]);
    assert.equal(normalizer()(streamed.stdout), normalizer()(chunked.stdout), name);
    for (const value of hidden) assert.ok(!streamed.stdout.includes(value), `${name}: ${value}`);
  }
});

test('masking that stops part-way keeps the mapping of every line written', PIPE_TEST, async (t) => {
  const dir = tempDir(t);
  const cases = [
    {
      name: 'bad UTF-8',
      feed: async (cli) => cli.write(Buffer.concat([Buffer.from(`a ${SECRETS.email}\nCaf`), Buffer.from([0xe9, 0x0a])])),
      message: /standard input is not UTF-8 text \(a bad byte sequence at byte \d+\)/,
    },
    {
      name: 'SIGTERM',
      feed: async (cli) => {
        cli.write(`a ${SECRETS.email}\n`);
        await cli.lines(1);
        cli.child.kill('SIGTERM');
        await cli.exited; // before the input ends, which would end the run as well
      },
      message: /^$/,
    },
    {
      name: 'standard output closed',
      feed: async (cli) => {
        cli.write(`a ${SECRETS.email}\n`);
        await cli.lines(1);
        cli.child.stdout.destroy();
        cli.write(`b ${SECRETS.email}\n`);
        await cli.exited;
      },
      message: /standard output was closed before the end/,
    },
  ];
  for (const force of [false, true]) {
    for (const { name, feed, message } of cases) {
      const mappingFile = path.join(dir, `map-${force}-${name}.jsonl`);
      if (force) write(dir, path.basename(mappingFile), '{"OLD_1": "old"}\n');
      const cli = startCli(['mask', '--line-buffered', '-m', mappingFile, ...(force ? ['--force'] : [])]);
      await feed(cli);
      const { status, stdout, stderr } = await cli.finish();
      assert.notEqual(status, 0, `${name} force ${force}: ${stderr}`);
      assert.match(stderr, message, name);
      assert.match(stdout, /^a EMAIL_[0-9a-f]{32}\n$/, name);
      const mapping = mappingOf(mappingFile);
      assert.deepEqual(Object.values(mapping), [SECRETS.email], `${name}, force ${force}`);
      assert.equal(fs.statSync(mappingFile).mode & 0o777, 0o600);
      assert.equal(run(['restore', '-m', mappingFile], { input: stdout }).stdout, `a ${SECRETS.email}\n`);
    }
  }
  assert.ok(fs.readdirSync(dir).every((file) => !file.endsWith('.tmp')), 'no temporary file left');
});

test('an existing mapping file is kept unless --force', (t) => {
  const dir = tempDir(t);
  const target = write(dir, 'old.jsonl', 'keep me\n');
  const refused = run(['mask', '--line-buffered', '-m', target], { input: TICKET });
  assert.equal(refused.status, 1);
  assert.match(refused.stderr, /already exists; use --force/);
  assert.equal(refused.stdout, '');
  assert.equal(fs.readFileSync(target, 'utf8'), 'keep me\n');
  const forced = run(['mask', '--line-buffered', '-f', '-m', target], { input: TICKET });
  assert.equal(forced.status, 0);
  assertMasked(forced.stdout, mappingOf(target), Object.values(SECRETS).filter((v) => v !== SECRETS.person));
});

test('restore reads a mapping as one JSON object or as JSON Lines, and names the line that is wrong', (t) => {
  const dir = tempDir(t);
  const a = `EMAIL_${'a'.repeat(32)}`;
  const b = `PHONE_${'b'.repeat(32)}`;
  const masked = `${a} and ${b}\n`;
  const cases = [
    { name: 'one object', mapping: `${JSON.stringify({ [a]: SECRETS.email, [b]: SECRETS.phone }, null, 2)}\n`, out: `${SECRETS.email} and ${SECRETS.phone}\n` },
    { name: 'JSON Lines', mapping: `{"${a}":"${SECRETS.email}"}\n{"${b}":"${SECRETS.phone}"}\n`, out: `${SECRETS.email} and ${SECRETS.phone}\n` },
    { name: 'a later line wins', mapping: `{"${a}":"x","${b}":"${SECRETS.phone}"}\n\n{"${a}":"${SECRETS.email}"}`, out: `${SECRETS.email} and ${SECRETS.phone}\n` },
    { name: 'no line at all', mapping: '', out: masked },
    { name: 'a line that is not JSON', mapping: `{"${a}":"x"}\n{"${b}":"y"}\n{"${b}": }\n`, error: /mapping file .* is not valid JSON \(line 3, column 44\)/ },
    { name: 'a line that is not an object', mapping: `{"${a}":"x"}\n["${SECRETS.phone}"]\n`, error: /mapping file .* line 2 must hold an object of strings/ },
    { name: 'a value that is not a string', mapping: `{"${a}":"x"}\n{"${b}":5}\n`, error: /mapping file .* line 2: 1 of 1 entries lack/ },
    { name: 'a broken object', mapping: `{\n  "${a}": "x",\n}\n`, error: /mapping file .* is not valid JSON \(line 3, column 1\)/ },
  ];
  for (const [i, { name, mapping, out, error }] of cases.entries()) {
    const file = write(dir, `map${i}`, mapping);
    const result = run(['restore', '-m', file], { input: masked });
    if (error) {
      assert.equal(result.status, 1, name);
      assert.match(result.stderr, error, name);
      assert.equal(result.stdout, '', name);
    } else {
      assert.deepEqual(result, { status: 0, stdout: out, stderr: '' }, name);
    }
  }
});

test('the line-buffered modes refuse what they cannot do', () => {
  const cases = [
    { args: ['--line-buffered', '--entities', 'e.jsonl'], message: /--entities does not go with --line-buffered/ },
    { args: ['--line-buffered', '--jobs', '2'], message: /--jobs does not go with --line-buffered/ },
    { args: ['--json', '--entities', '-'], message: /--entities does not go with --json/ },
    { args: ['--json-invalid=skip'], message: /--json-invalid goes with --json/ },
    { args: ['--json', '--json-invalid', 'drop'], message: /--json-invalid takes error, text, skip/ },
  ];
  for (const { args, message } of cases) {
    const result = run(['mask', ...args], { input: TICKET });
    assert.equal(result.status, 2, args.join(' '));
    assert.match(result.stderr, message);
    assert.equal(result.stdout, '');
  }
});
