'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');

const { Anonymizer, createAnonymizer } = require('textveil');
const esm = import('textveil');

const invalid = (message) => ({ code: 'InvalidArg', message });

test('createAnonymizer is exported from both entries and makes an Anonymizer', async () => {
  assert.equal((await esm).createAnonymizer, createAnonymizer);
  const anonymizer = createAnonymizer({ entities: ['email'] });
  assert.ok(anonymizer instanceof Anonymizer);
  const result = anonymizer.anonymize('write to jane@example.org today');
  assert.deepEqual(Object.keys(result).sort(), ['anonymizedText', 'entities', 'mapping']);
  assert.match(result.anonymizedText, /^write to EMAIL_[0-9a-f]{32} today$/);
  assert.equal(anonymizer.deanonymize(result.anonymizedText, result.mapping), 'write to jane@example.org today');
});

test('options are refused with a coded error that names the option, never its content', () => {
  const cases = [
    [null, invalid('createAnonymizer takes an options object')],
    [['email'], invalid('createAnonymizer takes an options object')],
    [{ entites: ['email'] }, invalid('options has no option named "entites"')],
    [{ entities: 'email' }, invalid('options.entities must be an array of strings')],
    [{ entities: ['email', 7] }, invalid('options.entities[1] must be a string')],
    [{ entities: ['email', 'passport'] }, { code: 'InvalidArg', message: /^Unknown recognizer: entities\[1\] is not a recognizer; the names are (\w+, ){9}\w+$/ }],
    [{ phoneRegions: ['US', 'XX'] }, invalid('Unknown phone region: phoneRegions[1] is not an ISO 3166-1 alpha-2 region of the numbering plans')],
    [{ patterns: [] }, invalid('options.patterns must be an object of named patterns')],
    [{ patterns: { ID: 'E-\\d+' } }, invalid('options.patterns.ID must be an object with a regex')],
    [{ patterns: { ID: { regex: /E-\d+/ } } }, invalid('options.patterns.ID.regex must be a string')],
    [{ patterns: { ID: { regex: 'E-\\d+', validate: 'crc' } } }, invalid("options.patterns.ID.validate must be 'luhn' or 'mod97'")],
    [{ patterns: { ID: { regex: 'E-\\d+', context: 'id' } } }, invalid('options.patterns.ID.context must be an array of strings')],
    [{ patterns: { ID: { regex: 'E-\\d+', flags: 'i' } } }, invalid('options.patterns.ID has no option named "flags"')],
    [{ patterns: { ID: { regex: 'secret-\\q' } } }, invalid('Invalid pattern: patterns.ID does not compile at offset 7: unsupported escape')],
    [{ patterns: { ID: { regex: 'x(y' } } }, invalid('Invalid pattern: patterns.ID does not compile at offset 1: missing closing parenthesis')],
    [{ patterns: { ID: { regex: '\\d*' } } }, invalid('Invalid pattern: patterns.ID can match the empty string')],
    [{ terms: { wholeWord: true } }, invalid('options.terms has no option named "wholeWord"')],
    [{ terms: { ignoreCase: 'yes' } }, invalid('options.terms.ignoreCase must be a boolean')],
  ];
  for (const [options, expected] of cases) {
    assert.throws(() => createAnonymizer(options), expected, JSON.stringify(options));
  }
});

test('new Anonymizer keeps its errors for values that are not a list of names', () => {
  assert.throws(() => new Anonymizer({ entities: ['email'] }), { code: 'InvalidArg', message: 'Given napi value is not an array' });
  assert.throws(() => new Anonymizer(['ipv6']), { code: 'GenericFailure', message: "Invalid entity type: Custom entity types don't use regex patterns" });
});

test('a getter among the options runs once, and what it throws reaches the caller', () => {
  let reads = 0;
  const options = {
    get entities() {
      reads += 1;
      return ['email'];
    },
  };
  createAnonymizer(options);
  assert.equal(reads, 1);
  const thrown = new Error('from the caller');
  assert.throws(() => createAnonymizer({ get phoneRegions() { throw thrown; } }), (e) => e === thrown);
});

test('custom patterns: label, entityType, context words and checks decide what is masked', () => {
  const anonymizer = createAnonymizer({
    entities: [],
    patterns: {
      EMPLOYEE_ID: { regex: String.raw`\bE-\d{6}\b` },
      PATIENT: { regex: String.raw`\b\d{10}\b`, context: ['patient', 'MRN'] },
      ACCOUNT: { regex: String.raw`\b\d{12,19}\b`, validate: 'luhn' },
      REF: { regex: String.raw`\b[A-Z]{2}\d{2}[A-Z0-9]{10,30}\b`, validate: 'mod97' },
    },
  });
  const cases = [
    ['badge E-123456 issued', [['EMPLOYEE_ID', 'E-123456']]],
    ['badge E-1234567 issued', []],
    ['Patient record 4829104821 updated', [['PATIENT', '4829104821']]],
    ['the mrn: 4829104821', [['PATIENT', '4829104821']]],
    ['order 4829104821 shipped', []],
    ['a patient, then ' + 'x'.repeat(120) + ' 4829104821', []],
    ['card 4111111111111111 on file', [['ACCOUNT', '4111111111111111']]],
    ['card 4111111111111112 on file', []],
    ['to GB82WEST12345698765432 now', [['REF', 'GB82WEST12345698765432']]],
    ['to GB83WEST12345698765432 now', []],
  ];
  for (const [text, expected] of cases) {
    const result = anonymizer.anonymize(text);
    assert.deepEqual(result.entities.map((e) => [e.entityType, e.value]), expected, text);
    for (const [type] of expected) assert.match(result.anonymizedText, new RegExp(`${type}_[0-9a-f]{32}`), text);
  }
});

test('a custom pattern wins a tie with a recognizer at the same start', () => {
  const anonymizer = createAnonymizer({ entities: ['phone'], patterns: { TICKET: { regex: String.raw`\b\d{3}-\d{3}-\d{4}\b` } } });
  const { entities } = anonymizer.anonymize('call 415-555-0178 now');
  assert.deepEqual(entities.map((e) => e.entityType), ['TICKET']);
});

test('the methods of the class work on what createAnonymizer made: async, sessions, restorers, streams', async () => {
  const anonymizer = createAnonymizer({ entities: ['email', 'iban'] });
  const text = 'pay DE89 3704 0044 0532 0130 00, mail jane@example.org';
  const sync = anonymizer.anonymize(text);
  const async = await anonymizer.anonymizeAsync(text);
  assert.deepEqual(async.entities, sync.entities);
  assert.deepEqual(sync.entities.map((e) => e.entityType), ['iban', 'email']);
  const session = anonymizer.session();
  const first = session.anonymize(text);
  const again = session.anonymize('again: jane@example.org');
  assert.ok(again.anonymizedText.endsWith(Object.keys(first.mapping).find((k) => k.startsWith('EMAIL_'))));
  assert.equal(session.restorer().restore(first.anonymizedText), text);
});

test('a mask stream holds a private-key block back until its end line, and masks it whole', async () => {
  const anonymizer = createAnonymizer({ entities: ['secret', 'email'] });
  const block = '-----BEGIN PRIVATE KEY-----\nMIIEvQIBADANBgkqhkiG9w0BAQEFAASCBKcwggSjAgEAAoIBAQC7\n' +
    'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ01\n-----END PRIVATE KEY-----\n';
  const text = `mail jo@x.io\nkey:\n${block}done\n`;
  const stream = anonymizer.createMaskStream();
  const pieces = [];
  stream.on('data', (piece) => pieces.push(String(piece)));
  const ended = new Promise((resolve) => stream.on('end', resolve));
  for (let at = 0; at < text.length; at += 5) stream.write(text.slice(at, at + 5));
  stream.end();
  await ended;
  const out = pieces.join('');
  assert.match(out, /^mail EMAIL_[0-9a-f]{32}\nkey:\nSECRET_[0-9a-f]{32}\ndone\n$/);
  assert.ok(pieces.every((piece) => !piece.includes('MIIE') && !piece.includes('BEGIN')));
  assert.equal(stream.session.restorer().restore(out), text);
});
