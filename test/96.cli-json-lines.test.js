'use strict';

// textveil mask --json: NDJSON in, each document's strings masked through
// one session, one line out per line in; and the docs' Fluentd and Logstash
// recipes, driven as those tools drive a command.

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const { Restorer } = require('textveil');
const {
  ROOT, CLI, SECRETS, TICKET, tempDir, write, run, readJsonLines, normalizer,
} = require('./support/cli.cjs');
const { startShell } = require('./support/cli-pipe.cjs');

const PIPE_TEST = { timeout: 60_000 };

function mappingOf(file) {
  return Object.assign({}, ...readJsonLines(file));
}

const RECORDS = [
  { message: `login from ${SECRETS.ip}`, user: { mail: SECRETS.email, id: 7 }, tags: [SECRETS.phone, 'web'], ok: true },
  { message: `card ${SECRETS.card} by ${SECRETS.email}`, level: null },
];

test('--json masks the string values of each line and keeps the shape, one placeholder per value across lines', (t) => {
  const dir = tempDir(t);
  const mappingFile = path.join(dir, 'map.jsonl');
  const input = `${RECORDS.map((r) => JSON.stringify(r)).join('\n')}\n\n"${SECRETS.url}"`;
  const result = run(['mask', '--json', '-m', mappingFile], { input });
  assert.deepEqual({ status: result.status, stderr: result.stderr }, { status: 0, stderr: '' });
  const lines = result.stdout.split('\n');
  assert.equal(lines.length, 5, 'four lines in, four lines out, the last ended');
  assert.equal(lines[2], '', 'a blank line stays blank');
  const out = [JSON.parse(lines[0]), JSON.parse(lines[1]), JSON.parse(lines[3])];
  assert.equal(out[0].user.id, 7);
  assert.deepEqual([out[0].ok, out[0].tags[1], out[1].level], [true, 'web', null]);
  for (const value of Object.values(SECRETS)) assert.ok(!result.stdout.includes(value), value);
  const [email] = out[0].user.mail.match(/^EMAIL_[0-9a-f]{32}$/);
  assert.ok(out[1].message.endsWith(email));
  const restorer = new Restorer(mappingOf(mappingFile));
  assert.deepEqual(out.map((value) => restorer.restoreJson(value)), [...RECORDS, SECRETS.url]);
});

test('--json finds what the text mode finds in the same strings, whatever the detection options', (t) => {
  const dir = tempDir(t);
  const terms = write(dir, 'terms.json', JSON.stringify({ PERSON: [SECRETS.person] }));
  const strings = TICKET.split('\n').filter(Boolean);
  const document = { first: strings[0], rest: strings.slice(1) };
  for (const args of [[], ['--types', 'email,ssn'], ['--recognizers', 'phone,credit_card'], ['--terms', terms]]) {
    const asJson = run(['mask', '--json', ...args], { input: `${JSON.stringify(document)}\n` });
    const asText = run(['mask', ...args], { input: `${strings.join('\n')}\n` });
    assert.equal(asJson.status, 0, args.join(' '));
    const masked = JSON.parse(asJson.stdout);
    const normalize = normalizer();
    assert.deepEqual(normalize([masked.first, ...masked.rest].join('\n')), normalizer()(asText.stdout.trimEnd()), args.join(' '));
  }
});

test('--json-invalid: a line that is not JSON stops the run, is masked as text, or is dropped', (t) => {
  const dir = tempDir(t);
  const input = [
    JSON.stringify({ from: SECRETS.email }),
    `plain text, call ${SECRETS.phone}`,
    '',
    JSON.stringify({ again: SECRETS.email }),
    '',
  ].join('\n');
  const cases = [
    { args: [], status: 1, lines: 1, stderr: /^textveil: standard input line 2 is not JSON \(column 1\); use --json-invalid=text/ },
    { args: ['--json-invalid=error'], status: 1, lines: 1, stderr: /standard input line 2 is not JSON/ },
    { args: ['--json-invalid', 'text'], status: 0, lines: 4, stderr: /^$/ },
    { args: ['--json-invalid=skip'], status: 0, lines: 3, stderr: /^textveil: skipped 1 line that is not JSON\n$/ },
    { args: ['--json-invalid=skip', '--quiet'], status: 0, lines: 3, stderr: /^$/ },
  ];
  for (const [i, { args, status, lines, stderr }] of cases.entries()) {
    const mappingFile = path.join(dir, `map${i}.jsonl`);
    const result = run(['mask', '--json', '-m', mappingFile, ...args], { input });
    const name = args.join(' ');
    assert.equal(result.status, status, name);
    assert.match(result.stderr, stderr, name);
    const out = result.stdout.split('\n').slice(0, -1);
    assert.equal(out.length, lines, name);
    const mapping = mappingOf(mappingFile);
    const email = Object.keys(mapping).find((p) => mapping[p] === SECRETS.email);
    assert.deepEqual(JSON.parse(out[0]), { from: email }, `${name}: the lines before the bad one are written, their mapping kept`);
    if (lines === 4) assert.match(out[1], /^plain text, call PHONE_[0-9a-f]{32}$/, name);
    if (lines > 1) assert.deepEqual(JSON.parse(out.at(-1)), { again: email }, name);
    assert.ok(!result.stdout.includes(SECRETS.phone), name);
  }
  const mappingFile = path.join(dir, 'latin1.jsonl');
  const latin1 = Buffer.concat([Buffer.from(`${JSON.stringify({ from: SECRETS.email })}\n{"name":"Caf`), Buffer.from([0xe9]), Buffer.from('"}\n')]);
  const result = run(['mask', '--json', '-m', mappingFile], { input: latin1 });
  assert.equal(result.status, 1);
  assert.match(result.stderr, /standard input is not UTF-8 text \(a bad byte sequence at byte 43\)/);
  assert.deepEqual(Object.values(mappingOf(mappingFile)), [SECRETS.email]);
  assert.equal(result.stdout.split('\n').length, 2);
});

// The docs' recipes, their commands read from docs/cli.md and run as the
// tools run them: through sh, with `textveil` on the PATH. Fluentd's
// exec_filter writes each record as a JSON line (<format> @type json) and
// reads one JSON line per record back (<parse> @type json) while the
// command runs; Logstash's pipe output (codec => json_lines) writes the
// same lines and reads nothing, the command appending to a file. Each
// record waits until the one before it has come back, as a slow log does.
const RECIPES = (() => {
  const docs = fs.readFileSync(path.join(ROOT, 'docs', 'cli.md'), 'utf8');
  return {
    fluentd: docs.match(/^ {2}command (sh -c .+)$/m)[1],
    logstash: JSON.parse(docs.match(/^ {4}command => (".+")$/m)[1]),
  };
})();

function installShim(dir) {
  const bin = path.join(dir, 'bin');
  fs.mkdirSync(bin);
  fs.writeFileSync(path.join(bin, 'textveil'), `#!/bin/sh\nexec "${process.execPath}" "${CLI}" "$@"\n`, { mode: 0o755 });
  return bin;
}

async function linesOfFile(file, count) {
  for (;;) {
    const text = fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : '';
    const lines = text.split('\n').slice(0, -1);
    if (lines.length >= count) return lines;
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
}

test('the Fluentd exec_filter and Logstash pipe recipes: a record in, its masked record out, before the input ends', PIPE_TEST, async (t) => {
  const dir = tempDir(t);
  const bin = installShim(dir);
  for (const [recipe, command] of Object.entries(RECIPES)) {
    assert.match(command, /textveil mask --line-buffered --json /, recipe);
    const folder = path.join(dir, recipe);
    fs.mkdirSync(folder);
    const script = command.replaceAll('/var/lib/textveil/', `${folder}/`).replaceAll('/var/log/masked/', `${folder}/`);
    const cli = startShell(script, { env: { PATH: `${bin}:${process.env.PATH}` } });
    const output = recipe === 'logstash' ? path.join(folder, 'app.ndjson') : null;
    const mappingFile = () => {
      const found = fs.readdirSync(folder).filter((name) => name.endsWith('.map.jsonl'));
      assert.equal(found.length, 1, `${recipe}: one mapping file`);
      return path.join(folder, found[0]);
    };
    const records = [...RECORDS, 'not JSON: mail ops@example.net', { message: 'heartbeat' },
      { message: `again ${SECRETS.email}`, at: '2024-05-17T10:00:00Z' }];
    const masked = [];
    for (const record of records) {
      // A line that is not JSON is dropped (--json-invalid=skip): the
      // parser on the other side takes JSON only.
      cli.write(`${typeof record === 'string' ? record : JSON.stringify(record)}\n`);
      if (typeof record === 'string') continue;
      const at = masked.length;
      const lines = output ? await linesOfFile(output, at + 1) : await cli.lines(at + 1);
      masked.push(JSON.parse(lines[at]));
      // What came out can be restored from the mapping as it stands.
      assert.deepEqual(new Restorer(mappingOf(mappingFile())).restoreJson(masked[at]), record, `${recipe} record ${at}`);
    }
    const { status, stdout, stderr } = await cli.finish();
    assert.deepEqual({ status, stderr }, { status: 0, stderr: '' }, recipe);
    const all = output ? fs.readFileSync(output, 'utf8') : stdout;
    assert.equal(all.split('\n').length, records.length, `${recipe}: one line per JSON record`);
    assert.ok(!all.includes('ops@example.net') && !all.includes('not JSON'), `${recipe}: the line that is not JSON is dropped`);
    for (const value of Object.values(SECRETS)) assert.ok(!all.includes(value), `${recipe}: ${value}`);
    assert.equal(masked[3].message.replace(/EMAIL_[0-9a-f]{32}/, 'E'), 'again E');
    assert.equal(masked[3].at, '2024-05-17T10:00:00Z', `${recipe}: a timestamp is no phone number`);
    assert.equal(fs.statSync(mappingFile()).mode & 0o777, 0o600);
  }
});

test('restore --json writes each value escaped, so records whose values hold quotes stay valid JSON', (t) => {
  const dir = tempDir(t);
  const mappingFile = path.join(dir, 'map.jsonl');
  const records = [
    { link: 'https://x.example.com/q?name="Ann"&d=a\\b', note: 'tab\there' },
    { again: 'see https://x.example.com/q?name="Ann"&d=a\\b' },
  ];
  const input = `${records.map((r) => JSON.stringify(r)).join('\n')}\n`;
  const masked = run(['mask', '--json', '-m', mappingFile], { input });
  assert.equal(masked.status, 0, masked.stderr);
  const maskedFile = write(dir, 'masked.ndjson', masked.stdout);
  const restored = run(['restore', '--json', '-m', mappingFile, maskedFile]);
  assert.equal(restored.status, 0, restored.stderr);
  assert.deepEqual(restored.stdout.trimEnd().split('\n').map((line) => JSON.parse(line)), records);
  // As plain text the quote goes in raw, and the record no longer parses.
  const raw = run(['restore', '-m', mappingFile, maskedFile]);
  assert.throws(() => JSON.parse(raw.stdout.split('\n')[0]), SyntaxError);
});
