'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');

const { Anonymizer, createAnonymizer } = require('textveil');

const key = (digit) => `EMAIL_${String(digit).repeat(32)}`;

// No detector finds these names: the session masks them only because it
// knows them.
test('a forgotten value is no longer masked nor restored; the rest are', () => {
  const session = new Anonymizer(['email']).session({ [key(1)]: 'Zorblax', [key(2)]: 'Quillon', [key(3)]: 'Zorblax' });
  const restorer = session.restorer();
  const jsonRestorer = session.restorer({ escape: 'json' });
  assert.equal(session.size, 3);
  assert.equal(session.anonymizeText('Zorblax, Quillon'), `${key(1)}, ${key(2)}`);

  assert.equal(session.forget('Zorblax'), true);
  assert.equal(session.size, 1, 'both placeholders of a value seeded twice');
  assert.deepEqual(session.mapping, { [key(2)]: 'Quillon' });
  assert.equal(session.anonymizeText('Zorblax, Quillon'), `Zorblax, ${key(2)}`);
  const old = `${key(1)} ${key(3)} ${key(2)}`;
  const restored = `${key(1)} ${key(3)} Quillon`;
  assert.equal(session.deanonymize(old), restored);
  assert.equal(restorer.restore(old), restored, 'a restorer made before shares the session');
  assert.equal(jsonRestorer.restore(old), restored);
  assert.equal(restorer.write(`${old}\n`) + restorer.end(), `${restored}\n`);
  assert.deepEqual(session.restoreJson({ [key(1)]: [key(2)] }), { [key(1)]: ['Quillon'] });

  assert.equal(session.forget('Zorblax'), false, 'already gone');
  assert.equal(session.forget('zorblax'), false, 'values match exactly');
  assert.equal(session.forget(''), false);
  assert.equal(session.size, 1);
});

test('a detected value forgotten and met again draws a new placeholder', () => {
  for (const anonymizer of [new Anonymizer(['email']), createAnonymizer()]) {
    const session = anonymizer.session();
    const before = session.anonymize('mail ann@example.com or bob@example.com');
    assert.equal(session.forget('ann@example.com'), true);
    const after = session.anonymize('mail ann@example.com or bob@example.com');
    const was = Object.keys(before.mapping).find((k) => before.mapping[k] === 'ann@example.com');
    const now = Object.keys(after.mapping).find((k) => after.mapping[k] === 'ann@example.com');
    assert.notEqual(now, was);
    assert.equal(session.deanonymize(before.anonymizedText), `mail ${was} or bob@example.com`);
    assert.equal(session.deanonymize(after.anonymizedText), 'mail ann@example.com or bob@example.com');
    assert.equal(session.size, 2);
  }
});

test('a stream masking through the session sees the removal', async () => {
  const session = new Anonymizer(['email']).session({ [key(1)]: 'Zorblax' });
  const stream = new Anonymizer(['email']).createMaskStream({ session });
  const out = [];
  stream.on('data', (chunk) => out.push(String(chunk)));
  stream.write('Zorblax\n');
  await new Promise((resolve) => setImmediate(resolve));
  session.forget('Zorblax');
  stream.end('Zorblax\n');
  await new Promise((resolve) => stream.on('end', resolve));
  assert.equal(out.join(''), `${key(1)}\nZorblax\n`);
});

test('size counts placeholders as they are drawn', () => {
  const session = new Anonymizer(['email']).session();
  assert.equal(session.size, 0);
  session.anonymize('ann@example.com ann@example.com bob@example.com');
  assert.equal(session.size, 2);
  assert.equal(session.size, Object.keys(session.mapping).length);
});

test('forget takes a string', () => {
  const session = new Anonymizer(['email']).session();
  for (const value of [undefined, null, 7, {}, ['ann@example.com']]) {
    assert.throws(() => session.forget(value), { code: 'InvalidArg', message: 'forget takes the value to forget, a string' });
  }
});
