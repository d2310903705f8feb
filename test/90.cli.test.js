'use strict';

// The command-line tool, run as a user runs it: a child process on real
// files in a temporary folder. Chunked input is in 93, output files in 94.

const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const {
  ROOT, SECRETS, TICKET, LOG, tempDir, write, run, readJson, assertMasked,
} = require('./support/cli.cjs');

test('mask then restore gives the input back, from files and from standard input', (t) => {
  const dir = tempDir(t);
  const ticket = write(dir, 'ticket.txt', TICKET);
  const log = write(dir, 'server.log', LOG);
  const terms = write(dir, 'terms.json', JSON.stringify({ PERSON: [SECRETS.person] }));
  const cases = [
    { name: 'one file', args: [ticket], input: '', expected: TICKET },
    { name: 'standard input', args: [], input: TICKET, expected: TICKET },
    { name: 'two files', args: [ticket, log], input: '', expected: TICKET + LOG },
    { name: 'a file and "-"', args: [log, '-'], input: TICKET, expected: LOG + TICKET },
  ];
  for (const [i, { name, args, input, expected }] of cases.entries()) {
    const mappingFile = path.join(dir, `map${i}.json`);
    const masked = run(['mask', '--terms', terms, '--mapping', mappingFile, ...args], { input });
    assert.deepEqual({ status: masked.status, stderr: masked.stderr }, { status: 0, stderr: '' }, name);
    const mapping = readJson(mappingFile);
    assertMasked(masked.stdout, mapping, Object.values(SECRETS));
    const values = Object.values(mapping);
    assert.equal(new Set(values).size, values.length, `${name}: a value with two placeholders`);

    const maskedFile = write(dir, `masked${i}.txt`, masked.stdout);
    const fromFile = run(['restore', '--mapping', mappingFile, maskedFile]);
    const fromStdin = run(['restore', '-m', mappingFile], { input: masked.stdout });
    for (const restored of [fromFile, fromStdin]) {
      assert.deepEqual(restored, { status: 0, stdout: expected, stderr: '' }, name);
    }
  }
});

test('--types and --terms choose what is masked', (t) => {
  const dir = tempDir(t);
  const ticket = write(dir, 'ticket.txt', TICKET);
  const terms = write(dir, 'terms.json', JSON.stringify({ PERSON: [SECRETS.person], email: [SECRETS.ssn] }));
  const cases = [
    { args: ['--types', 'email'], masked: ['email'], kept: ['phone', 'card', 'ip', 'url', 'ssn', 'person'] },
    { args: ['--types', 'IP_Address,url'], masked: ['ip', 'url'], kept: ['email', 'phone', 'card'] },
    { args: ['--types', 'none', '--terms', terms], masked: ['person', 'ssn'], kept: ['email', 'phone', 'card', 'ip'] },
    { args: ['--types', 'all'], masked: ['email', 'phone', 'card', 'ip', 'url', 'ssn'], kept: ['person'] },
    { args: [], masked: ['email', 'phone', 'card', 'ip', 'url', 'ssn'], kept: ['person'] },
  ];
  for (const { args, masked, kept } of cases) {
    const { status, stdout } = run(['mask', ...args, ticket]);
    assert.equal(status, 0, args.join(' '));
    for (const key of masked) assert.ok(!stdout.includes(SECRETS[key]), `${args.join(' ')}: ${key} left`);
    for (const key of kept) assert.ok(stdout.includes(SECRETS[key]), `${args.join(' ')}: ${key} masked`);
  }
  // A built-in name as a terms key files the term under that type.
  const { stdout } = run(['mask', '--types', 'none', '--terms', terms, ticket]);
  assert.match(stdout, /ssn EMAIL_[0-9a-f]{32};/);
  // A terms file may open with a byte order mark.
  const withBom = write(dir, 'bom.json', `\ufeff${JSON.stringify({ PERSON: [SECRETS.person] })}`);
  const masked = run(['mask', '--types', 'none', '--terms', withBom, ticket]);
  assert.equal(masked.status, 0, masked.stderr);
  assert.ok(!masked.stdout.includes(SECRETS.person));
});

test('--recognizers, --phone-regions and --pattern find with recognizers; their mistakes are usage errors', (t) => {
  const dir = tempDir(t);
  const text = 'Tel +49 30 901820, Büro (030) 901820, IBAN DE89 3704 0044 0532 0130 00, badge E-123456, ticket 123456\n';
  const input = write(dir, 'intl.txt', text);
  const cases = [
    { args: ['--recognizers', 'phone'], masked: ['+49 30 901820'], kept: ['(030) 901820', 'DE89', 'E-123456'] },
    { args: ['--phone-regions', 'de'], masked: ['+49 30 901820', '(030) 901820', 'DE89 3704'], kept: ['E-123456', '123456\n'] },
    { args: ['--recognizers', 'none', '--pattern', 'BADGE=\\bE-\\d{6}\\b'], masked: ['E-123456'], kept: ['+49 30', 'DE89'] },
  ];
  for (const { args, masked, kept } of cases) {
    const { status, stdout, stderr } = run(['mask', ...args, input]);
    assert.equal(status, 0, `${args.join(' ')}: ${stderr}`);
    for (const value of masked) assert.ok(!stdout.includes(value), `${args.join(' ')}: ${value} left`);
    for (const value of kept) assert.ok(stdout.includes(value), `${args.join(' ')}: ${value} masked`);
  }
  assert.match(run(['mask', '--pattern', 'BADGE=\\bE-\\d{6}\\b', input]).stdout, /badge BADGE_[0-9a-f]{32},/);
  const usage = [
    [['--types', 'email', '--recognizers', 'iban'], /--types cannot go with --recognizers/],
    [['--recognizers', 'passport'], /unknown recognizer 'passport' in --recognizers; valid names: /],
    [['--phone-regions', 'US,XX'], /Unknown phone region: phoneRegions\[1\]/],
    [['--pattern', 'noequals'], /--pattern takes NAME=REGEX/],
    [['--pattern', 'A=x(y'], /Invalid pattern: patterns\.A does not compile at offset 1/],
    [['--pattern', 'A=x', '--pattern', 'A=y'], /--pattern A is given twice/],
  ];
  for (const [args, message] of usage) {
    const { status, stderr } = run(['mask', ...args, input]);
    assert.equal(status, 2, args.join(' '));
    assert.match(stderr, message, args.join(' '));
  }
});

test('short flags group, and --entities - writes the entity lines to standard output', (t) => {
  const dir = tempDir(t);
  const ticket = write(dir, 'ticket.txt', TICKET);
  const grouped = run(['mask', '-qfm', path.join(dir, 'map.json'), '--types', 'email', ticket], { cwd: dir });
  assert.equal(grouped.status, 0, grouped.stderr);
  assert.ok(!grouped.stdout.includes(SECRETS.email));
  assert.ok(fs.existsSync(path.join(dir, 'map.json')));

  const listed = run(['mask', '--entities', '-', '--types', 'email', ticket], { cwd: dir });
  assert.equal(listed.status, 0, listed.stderr);
  assert.ok(!fs.existsSync(path.join(dir, '-')), 'a file named - was created');
  const lines = listed.stdout.trimEnd().split('\n').map((line) => JSON.parse(line));
  assert.ok(lines.length > 0);
  for (const entity of lines) {
    assert.equal(entity.type, 'email');
    assert.equal(Buffer.from(TICKET).subarray(entity.start, entity.end).toString(), SECRETS.email);
  }
});

test('errors: exit status 2 for usage, 1 for failures, with a message and no values', (t) => {
  const dir = tempDir(t);
  const ticket = write(dir, 'ticket.txt', TICKET);
  const file = (name, content) => write(dir, name, content);
  const secretJson = `{"PERSON": ["${SECRETS.person}", "${SECRETS.email}" oops]}`;
  const cases = [
    { args: [], status: 2, message: /missing command/ },
    { args: ['frobnicate'], status: 2, message: /unknown command 'frobnicate'/ },
    { args: ['mask', '--colour', ticket], status: 2, message: /unknown option --colour/ },
    { args: ['mask', '--types'], status: 2, message: /--types needs a value/ },
    {
      args: ['mask', '--types', 'email,name', ticket],
      status: 2,
      message: /unknown entity type 'name'.*valid names: url, email, credit_card, ip_address, ssn, phone, all, none/,
    },
    { args: ['mask', '--types', 'creditcard', ticket], status: 2, message: /unknown entity type 'creditcard'/ },
    { args: ['mask', '--types', 'ssn,none', ticket], status: 2, message: /'none' in --types cannot go with other types \('ssn'\)/ },
    { args: ['mask', '--types', 'None,all', ticket], status: 2, message: /'none' in --types cannot go with other types \('all'\)/ },
    { args: ['mask', '--jobs', '0', ticket], status: 2, message: /--jobs takes a whole number/ },
    { args: ['mask', '-m', 'same', '--entities', 'same', ticket], status: 2, message: /name the same file/ },
    { args: ['restore', ticket], status: 2, message: /restore needs --mapping/ },
    { args: ['mask', ticket], env: { TEXTVEIL_CHUNK_BYTES: '4k' }, status: 2, message: /TEXTVEIL_CHUNK_BYTES/ },
    { args: ['mask', ticket, path.join(dir, 'missing.txt')], status: 1, message: /cannot read .*missing\.txt: no such file/ },
    { args: ['mask', dir], status: 1, message: /is a directory/ },
    { args: ['mask', '--terms', path.join(dir, 'none.json'), ticket], status: 1, message: /cannot read terms file .*: no such file/ },
    {
      args: ['mask', '--terms', file('bad.json', secretJson), ticket],
      status: 1,
      message: new RegExp(`terms file .*bad\\.json is not valid JSON \\(line 1, column ${secretJson.indexOf('oops') + 1}\\)`),
    },
    {
      args: ['mask', '--terms', file('late.json', `{"PERSON":\n  ["${SECRETS.person}",]}`), ticket],
      status: 1,
      message: new RegExp(`not valid JSON \\(line 2, column ${SECRETS.person.length + 7}\\)`),
    },
    { args: ['mask', '--terms', file('short.json', '{"PERSON": ['), ticket], status: 1, message: /\(line 1, column 13\)/ },
    { args: ['mask', '-fz', ticket], status: 2, message: /unknown option -z/ },
    {
      args: ['mask', '--terms', file('latin1.json', Buffer.from('{"PERSON": ["M\xfcller"]}', 'latin1')), ticket],
      status: 1,
      message: /terms file .*latin1\.json is not UTF-8 text \(a bad byte sequence at byte 14\)/,
    },
    { args: ['mask', '-f', '-m', '/dev/null', ticket], status: 1, message: /\/dev\/null is not a regular file; --force replaces regular files only/ },
    {
      args: ['mask', '-f', '--entities', (() => { const l = path.join(dir, 'link'); fs.symlinkSync('/dev/null', l); return l; })(), ticket],
      status: 1,
      message: /is a symbolic link; --force replaces regular files only/,
    },
    { args: ['mask', '--quiet=yes', ticket], status: 2, message: /--quiet takes no value/ },
    {
      // JSON.parse would keep only the second list: the first name would stay in the clear.
      args: ['mask', '--terms', file('twice.json', `{"PERSON": ["${SECRETS.person}"], "PERSON": ["Sam"]}`), ticket],
      status: 1,
      message: /terms file .*twice\.json: type name "PERSON" appears more than once; put all its terms in one list/,
    },
    {
      // Each step of the rule multiplies the text: refused before it is built.
      args: ['restore', '-m', file('chain.json', JSON.stringify({ aaaa: 'bbb'.repeat(1000), bbb: 'cc'.repeat(1000), cc: 'd'.repeat(1000), d: 'e'.repeat(1000) })), file('four.txt', 'aaaa')],
      status: 1,
      message: /cannot restore .*four\.txt \(GenericFailure\): Output too large: the result would be longer than 536870888 bytes/,
    },
    {
      args: ['mask', '--terms', file('list.json', JSON.stringify([SECRETS.person])), ticket],
      status: 1,
      message: /must hold an object of arrays of strings/,
    },
    {
      args: ['mask', '--terms', file('flat.json', JSON.stringify({ PERSON: SECRETS.person })), ticket],
      status: 1,
      message: /"PERSON" must be an array of strings/,
    },
    {
      args: ['restore', '-m', file('map-bad.json', `{"EMAIL_1": "${SECRETS.email}",}`), ticket],
      status: 1,
      message: /mapping file .* is not valid JSON \(line 1, column \d+\)/,
    },
    {
      args: ['restore', '-m', file('map-shape.json', JSON.stringify({ [SECRETS.email]: 7, X_1: SECRETS.phone })), ticket],
      status: 1,
      message: /1 of 2 entries lack a non-empty placeholder or a string value/,
    },
  ];
  for (const { args, env, status, message } of cases) {
    const result = run(args, { env });
    const name = args.join(' ');
    assert.equal(result.status, status, `${name}: ${result.stderr}`);
    assert.match(result.stderr, message, name);
    assert.match(result.stderr, status === 2 ? /Try 'textveil.*--help'/ : /^textveil: [^\n]+\n$/, name);
    assert.equal(result.stdout, '', name);
  }
});

test('--help for the tool and for each command', () => {
  const cases = [
    { args: ['--help'], usage: 'Usage: textveil <command>' },
    { args: ['-h'], usage: 'Usage: textveil <command>' },
    { args: ['help', 'mask'], usage: 'Usage: textveil mask' },
    { args: ['mask', '--help'], usage: 'Usage: textveil mask' },
    { args: ['restore', '-h'], usage: 'Usage: textveil restore --mapping FILE' },
    { args: ['restore', '--mapping', 'x', '--help'], usage: 'Usage: textveil restore --mapping FILE' },
  ];
  for (const { args, usage } of cases) {
    const result = run(args);
    assert.equal(result.status, 0, args.join(' '));
    assert.ok(result.stdout.startsWith(usage), args.join(' '));
    assert.equal(result.stderr, '');
  }
});

test('the bundled examples run and mask what they hold', () => {
  const ticket = run(['mask', 'examples/support-ticket.txt']);
  assert.equal(ticket.status, 0);
  const held = ['dana.whitfield@example.com', '415-555-0132', '4111 1111 1111 1111', '203.0.113.42', 'https://billing.example.net'];
  for (const value of held) assert.ok(!ticket.stdout.includes(value), value);
  assert.match(ticket.stdout, /Visa card CREDIT_CARD_[0-9a-f]{32}, and/);

  const withTerms = run(['mask', '--terms', 'examples/support-ticket.terms.json', 'examples/support-ticket.txt']);
  assert.ok(!withTerms.stdout.includes('Dana'));

  const roundTrip = spawnSync(process.execPath, ['examples/llm-roundtrip.js'], { cwd: ROOT });
  assert.equal(roundTrip.status, 0, roundTrip.stderr.toString());
  const [sent, restored] = roundTrip.stdout.toString().split('--- restored for the agent ---');
  assert.ok(!sent.includes('dana.whitfield@example.com'));
  assert.match(restored, /Dear Dana Whitfield,[\s\S]*415-555-0132[\s\S]*dana\.whitfield@example\.com/);
});
