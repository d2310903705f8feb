'use strict';

// The command-line tool on input read in more than one chunk: what it
// finds and writes does not depend on where the chunks are cut.

const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const {
  CLI, SECRETS, TICKET, LOG, tempDir, write, run, readJson, readJsonLines, normalizer,
} = require('./support/cli.cjs');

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

test('a private-key block is masked whole wherever a chunk boundary would fall, with one job and with workers', (t) => {
  const dir = tempDir(t);
  const block = '-----BEGIN PRIVATE KEY-----\nMIIEvQIBADANBgkqhkiG9w0BAQEFAASCBKcwggSjAgEAAoIBAQC7\n' +
    'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ01\n-----END PRIVATE KEY-----\n';
  // Openers that never end (a quoted header, a line of a log) must not hold everything back.
  const text = `mail ${SECRETS.email}\nkey:\n${block}-----BEGIN nothing\n${'filler line\n'.repeat(20)}again:\n${block}done\n`;
  for (const chunkBytes of [1, 20, 46, 64, 100]) {
    for (const jobs of ['1', '3']) {
      const { chunked, whole } = maskTwice(dir, `key-${chunkBytes}-${jobs}`, text, chunkBytes, ['--recognizers', 'secret,email', '--jobs', jobs]);
      const name = `chunks of ${chunkBytes}, ${jobs} jobs`;
      assert.deepEqual(normalized(chunked), normalized(whole), name);
      assert.equal(chunked.entities.filter((e) => e.type === 'secret').length, 2, name);
      assert.ok(!chunked.stdout.includes('MIIEvQ'), name);
    }
  }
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
