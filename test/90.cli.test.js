'use strict';

// The command-line tool, run as a user runs it: a child process on real
// files in a temporary folder.

const test = require('node:test');
const assert = require('node:assert/strict');
const { spawn, spawnSync } = require('node:child_process');
const { once } = require('node:events');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const ROOT = path.join(__dirname, '..');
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

test('a failed run leaves no new output file and the old one untouched', (t) => {
  const dir = tempDir(t);
  const ticket = write(dir, 'ticket.txt', TICKET);
  const latin1 = write(dir, 'latin1.txt', Buffer.concat([Buffer.from('Caf'), Buffer.from([0xe9]), Buffer.from('\n')]));
  const old = write(dir, 'old.json', '{}\n');
  const cases = [
    { args: ['-m', path.join(dir, 'new.json'), '--entities', path.join(dir, 'new.jsonl')] },
    { args: ['--force', '-m', old] },
  ];
  for (const { args } of cases) {
    const result = run(['mask', ...args, ticket, latin1], { env: { TEXTVEIL_CHUNK_BYTES: '16' } });
    assert.equal(result.status, 1, args.join(' '));
    assert.match(result.stderr, /latin1\.txt is not UTF-8 text \(a bad byte sequence at byte 3\)/);
    assert.deepEqual(fs.readdirSync(dir).sort(), ['latin1.txt', 'old.json', 'ticket.txt']);
    assert.equal(fs.readFileSync(old, 'utf8'), '{}\n');
  }
});

// Masks `text` in chunks of `chunkBytes` and in one piece; both runs must
// find the same entities at the same offsets and give the same output up to
// the placeholders' random digits.
function maskTwice(dir, name, text, chunkBytes, extraArgs = []) {
  const file = write(dir, `${name}.txt`, text);
  const runs = ['chunked', 'whole'].map((how) => {
    const mappingFile = path.join(dir, `${name}.${how}.map.json`);
    const entitiesFile = path.join(dir, `${name}.${how}.jsonl`);
    const env = how === 'chunked' ? { TEXTVEIL_CHUNK_BYTES: String(chunkBytes) } : {};
    const result = run(['mask', ...extraArgs, '-m', mappingFile, '--entities', entitiesFile, file], { env });
    assert.deepEqual({ status: result.status, stderr: result.stderr }, { status: 0, stderr: '' }, how);
    return { stdout: result.stdout, mappingFile, mapping: readJson(mappingFile), entities: readJsonLines(entitiesFile) };
  });
  return { file, chunked: runs[0], whole: runs[1] };
}

function normalized({ stdout, mapping, entities }) {
  const normalize = normalizer();
  return {
    stdout: normalize(stdout),
    mapping: Object.entries(mapping).map(([placeholder, value]) => [normalize(placeholder), value]),
    entities: entities.map((entity) => ({ ...entity, file: path.basename(entity.file), placeholder: normalize(entity.placeholder) })),
  };
}

test('across chunk boundaries a repeated value keeps one placeholder and offsets count from the file start', (t) => {
  const dir = tempDir(t);
  const filler = 'ñandú filler line without data\n';
  const text = [
    `first ${SECRETS.email} on line one\n`,
    filler.repeat(5),
    `again ${SECRETS.email} and ${SECRETS.phone}\n`,
    `${'a long line that is longer than one chunk '.repeat(4)}${SECRETS.ip}\n`,
    filler,
    `glued to letters in a later chunk: x${SECRETS.phone}x\n`,
    filler,
    `last ${SECRETS.phone} ${SECRETS.email}`, // no final line end
  ].join('');
  const { file, chunked, whole } = maskTwice(dir, 'chunks', text, 64);

  assert.deepEqual(normalized(chunked), normalized(whole));
  const [emailPlaceholder] = Object.keys(chunked.mapping).filter((p) => chunked.mapping[p] === SECRETS.email);
  assert.equal(chunked.stdout.split(emailPlaceholder).length - 1, 3);
  assert.ok(!chunked.stdout.includes(SECRETS.phone), 'the glued occurrence is masked too');
  assert.deepEqual(Object.values(chunked.mapping).sort(), [SECRETS.email, SECRETS.ip, SECRETS.phone].sort());

  const bytes = fs.readFileSync(file);
  assert.equal(chunked.entities.length, 6);
  assert.ok(chunked.entities.at(-1).start > 64 * 5, 'the last entity lies several chunks in');
  for (const { file: name, start, end, placeholder } of chunked.entities) {
    assert.equal(name, file);
    assert.equal(bytes.subarray(start, end).toString(), chunked.mapping[placeholder]);
  }
  const restored = run(['restore', '-m', chunked.mappingFile], { input: chunked.stdout, env: { TEXTVEIL_CHUNK_BYTES: '64' } });
  assert.equal(restored.stdout, text);
});

test('restore is exact wherever a chunk cuts a placeholder, a line break inside one too', (t) => {
  const dir = tempDir(t);
  const mapping = write(dir, 'map.json', JSON.stringify({ 'KEY\nNEXT': 'v1', 'KEY': 'v2', [`P_${'e'.repeat(32)}`]: 'v3' }));
  const text = `${'z'.repeat(60)}KEY\nNEXT KEY\n${'z'.repeat(61)}P_${'e'.repeat(32)}\n`;
  const restored = run(['restore', '-m', mapping], { input: text, env: { TEXTVEIL_CHUNK_BYTES: '64' } });
  assert.deepEqual({ status: restored.status, stdout: restored.stdout }, { status: 0, stdout: `${'z'.repeat(60)}v1 v2\n${'z'.repeat(61)}v3\n` });
});

test('a term that spans a line end is still found where a chunk boundary would cut it', (t) => {
  const dir = tempDir(t);
  // The term's second line is longer than a chunk, so the cut falls inside it.
  const term = `${SECRETS.person}\nHead of Sales ${'and Marketing '.repeat(6)}`;
  const terms = write(dir, 'terms.json', JSON.stringify({ PERSON: [term] }));
  const text = `${'x'.repeat(60)}\n${term}\n${'y'.repeat(60)}\n${term}\n`;
  const { chunked, whole } = maskTwice(dir, 'span', text, 64, ['--terms', terms]);
  assert.deepEqual(normalized(chunked), normalized(whole));
  assert.deepEqual(Object.values(chunked.mapping), [term]);
  assert.ok(!chunked.stdout.includes(SECRETS.person));
});

test('--jobs gives the same output, mapping and entities as one job, in input order', (t) => {
  const dir = tempDir(t);
  const ticket = write(dir, 'ticket.txt', TICKET.repeat(6));
  const log = write(dir, 'server.log', LOG.repeat(6));
  const env = { TEXTVEIL_CHUNK_BYTES: '100' };
  const outputs = [1, 3, 8].map((jobs) => {
    const mappingFile = path.join(dir, `map.${jobs}.json`);
    const entitiesFile = path.join(dir, `entities.${jobs}.jsonl`);
    const args = ['mask', '--jobs', String(jobs), '-m', mappingFile, '--entities', entitiesFile, ticket, log];
    const result = run(args, { env });
    assert.deepEqual({ status: result.status, stderr: result.stderr }, { status: 0, stderr: '' }, `jobs ${jobs}`);
    const restored = run(['restore', '-m', mappingFile, '-'], { input: result.stdout, env });
    assert.equal(restored.stdout, TICKET.repeat(6) + LOG.repeat(6), `jobs ${jobs}`);
    return normalized({ stdout: result.stdout, mapping: readJson(mappingFile), entities: readJsonLines(entitiesFile) });
  });
  assert.deepEqual(outputs[1], outputs[0]);
  assert.deepEqual(outputs[2], outputs[0]);
});

test('entities of several files carry each file name and offsets into that file', (t) => {
  const dir = tempDir(t);
  const ticket = write(dir, 'ticket.txt', TICKET);
  const log = write(dir, 'server.log', LOG);
  const mappingFile = path.join(dir, 'map.json');
  const entitiesFile = path.join(dir, 'entities.jsonl');
  const result = run(['mask', '-m', mappingFile, '--entities', entitiesFile, ticket, log]);
  assert.equal(result.status, 0);
  const mapping = readJson(mappingFile);
  const entities = readJsonLines(entitiesFile);
  assert.deepEqual([...new Set(entities.map((e) => e.file))], [ticket, log]);
  assert.deepEqual(
    entities.filter((e) => e.file === log).map((e) => e.type),
    ['ipaddress', 'email', 'email', 'ipaddress'],
  );
  for (const entity of entities) {
    assert.deepEqual(Object.keys(entity), ['file', 'type', 'start', 'end', 'placeholder']);
    const bytes = fs.readFileSync(entity.file);
    assert.equal(bytes.subarray(entity.start, entity.end).toString(), mapping[entity.placeholder]);
  }
  // No values: the mapping is the one file that holds them.
  const jsonl = fs.readFileSync(entitiesFile, 'utf8');
  for (const value of Object.values(SECRETS)) assert.ok(!jsonl.includes(value), value);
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

const hasScript = spawnSync('script', ['--version']).status === 0;

test('a progress bar on a terminal for input of more than one chunk, unless --quiet', { skip: !hasScript && 'needs script(1)' }, (t) => {
  const dir = tempDir(t);
  const input = write(dir, 'big.log', LOG.repeat(50));
  const quote = (s) => `'${s.replace(/'/g, "'\\''")}'`;
  const cases = [
    { args: [], chunkBytes: '256', bar: true },
    { args: ['--quiet'], chunkBytes: '256', bar: false },
    { args: [], chunkBytes: String(LOG.length * 50), bar: false },
  ];
  for (const { args, chunkBytes, bar } of cases) {
    // Under script(1) standard error is a terminal; standard output goes to a file.
    const command = [process.execPath, CLI, 'mask', ...args, input].map(quote).join(' ');
    const result = spawnSync('script', ['-qefc', `${command} > ${quote(path.join(dir, 'out.txt'))}`, '/dev/null'], {
      env: { ...process.env, TEXTVEIL_CHUNK_BYTES: chunkBytes },
    });
    const terminal = result.stdout.toString();
    const seen = `${args.join(' ')} chunk ${chunkBytes}: status ${result.status}, terminal ${JSON.stringify(terminal)}`;
    assert.equal(result.status, 0, `${seen}, stderr ${result.stderr}`);
    if (bar) assert.match(terminal, /\rmasking \[#+\] 100% /, seen);
    else assert.equal(terminal, '', seen);
    for (const value of Object.values(SECRETS)) assert.ok(!terminal.includes(value));
    assert.ok(!fs.readFileSync(path.join(dir, 'out.txt'), 'utf8').includes(SECRETS.email));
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
