'use strict';

// Sessions: one placeholder per value across the turns of a conversation,
// a stored mapping seeding the next request, and the argument errors of
// the one-off methods.

const test = require('node:test');
const assert = require('node:assert/strict');

const { thrown } = require('./support/thrown');
const { Anonymizer, AnonymizerSession } = require('textveil');

const anonymizer = new Anonymizer(['email', 'phone']);


test('a three-turn chat keeps one placeholder per value, across a stored and reloaded mapping', () => {
  const first = anonymizer.session();
  const turn1 = first.anonymizeWithCustom('I am Ann Lee, mail ann@example.com', { name: ['Ann Lee'] });
  const stored = JSON.parse(JSON.stringify(first.mapping));

  // The next request reloads the stored mapping.
  const session = anonymizer.session(stored);
  const turn2 = session.anonymize('Ann Lee again: ann@example.com, or call 555-123-4567');
  const turn3 = session.anonymize('Thanks Ann Lee!');
  const placeholderOf = (mapping, value) => Object.keys(mapping).find((k) => mapping[k] === value);

  const ann = placeholderOf(turn1.mapping, 'Ann Lee');
  const mail = placeholderOf(turn1.mapping, 'ann@example.com');
  assert.equal(turn2.anonymizedText, `${ann} again: ${mail}, or call ${placeholderOf(turn2.mapping, '555-123-4567')}`);
  assert.equal(turn3.anonymizedText, `Thanks ${ann}!`, 'a name given as a term in turn 1 stays masked');
  assert.deepEqual(turn3.mapping, { [ann]: 'Ann Lee' }, "a call's mapping holds that text's values");
  assert.deepEqual(turn3.entities, []);
  assert.deepEqual(turn2.entities.map((e) => e.value), ['ann@example.com', '555-123-4567']);

  assert.equal(Object.keys(session.mapping).length, 3);
  const answer = `Dear ${ann}, I wrote to ${mail}.`;
  assert.equal(session.deanonymize(answer), 'Dear Ann Lee, I wrote to ann@example.com.');
  assert.equal(anonymizer.deanonymize(answer, session.mapping), session.deanonymize(answer));
});

test('the mapping getter returns a new plain object each time', () => {
  const session = anonymizer.session();
  session.anonymize('a@b.co');
  const one = session.mapping;
  one.extra = 'x';
  assert.equal(Object.getPrototypeOf(session.mapping), Object.prototype);
  assert.equal(Object.keys(session.mapping).length, 1);
});

test('mappingFrom(n) joined to the first n entries is the whole mapping, as the session grows', () => {
  const seedKey = `EMAIL_${'1'.repeat(32)}`;
  const session = anonymizer.session({ [seedKey]: 'seed@example.com' });
  const persisted = {};
  let count = 0;
  for (const text of ['a@b.co and 555-123-4567', 'nothing new: a@b.co', 'c@d.co, seed@example.com, e@f.co']) {
    session.anonymize(text);
    const added = session.mappingFrom(count);
    count += Object.keys(added).length;
    Object.assign(persisted, added);
  }
  assert.deepEqual(Object.entries(persisted), Object.entries(session.mapping), 'the same entries in the same order');
  assert.equal(count, 5);
  assert.deepEqual(session.mappingFrom(5), {});
  assert.deepEqual(session.mappingFrom(2 ** 40), {});
  assert.deepEqual(Object.keys(session.mappingFrom(1)), Object.keys(session.mapping).slice(1));
  for (const bad of [-1, 1.5, NaN, '1', undefined, 2 ** 53]) {
    const error = thrown(() => session.mappingFrom(bad));
    assert.deepEqual([error.name, error.code], ['TypeError', 'InvalidArg'], String(bad));
  }
});

test('seeds and arguments fail as the one-off methods fail', () => {
  assert.deepEqual(thrown(() => anonymizer.session(null)), thrown(() => anonymizer.deanonymize('x', null)));
  assert.deepEqual(thrown(() => anonymizer.session({ K: 5 })), thrown(() => anonymizer.deanonymize('x', { K: 5 })));
  const session = anonymizer.session();
  assert.deepEqual(thrown(() => session.anonymize(5)), thrown(() => anonymizer.anonymize(5)));
  assert.deepEqual(thrown(() => session.anonymizeWithCustom('x', { name: 'Ann' })),
    thrown(() => anonymizer.anonymizeWithCustom('x', { name: 'Ann' })));
  assert.deepEqual(thrown(() => session.deanonymize(5)), thrown(() => anonymizer.deanonymize(5, {})));
  assert.deepEqual(thrown(() => session.anonymizeText(5)), thrown(() => anonymizer.anonymize(5)));
  assert.deepEqual(thrown(() => session.anonymizeText('x', { name: 'Ann' })),
    thrown(() => anonymizer.anonymizeWithCustom('x', { name: 'Ann' })));
  assert.equal(thrown(() => new AnonymizerSession()).name, 'TypeError');
  assert.equal(thrown(() => Anonymizer.prototype.session.call({})).code, 'InvalidArg');
  assert.equal(thrown(() => AnonymizerSession.prototype.anonymize.call({}, 'x')).name, 'TypeError');
  // The session still works after each failure.
  assert.match(session.anonymize('a@b.co').anonymizedText, /^EMAIL_[0-9a-f]{32}$/);
});

test('a session of many values reuses them in a later call', () => {
  const session = anonymizer.session();
  const lines = [];
  for (let i = 0; i < 20000; i++) lines.push(`user${i}@example.com`);
  session.anonymize(lines.join('\n'));
  const text = 'user17@example.com wrote to user19999@example.com';
  const again = session.anonymize(text);
  assert.deepEqual(Object.values(again.mapping), ['user17@example.com', 'user19999@example.com']);
  assert.equal(Object.keys(session.mapping).length, 20000);
  assert.equal(session.deanonymize(again.anonymizedText), text);
});

test('anonymizeText masks as anonymizeWithCustom does, and the session keeps what it drew', () => {
  const session = anonymizer.session();
  const first = session.anonymizeWithCustom('Ann Lee: ann@example.com', { name: ['Ann Lee'] });
  const text = 'Ann Lee wrote from ann@example.com and bo@example.org, call 555-123-4567';
  const masked = session.anonymizeText(text, { name: ['Ann Lee'] });
  assert.equal(typeof masked, 'string');
  for (const [placeholder, value] of Object.entries(first.mapping)) {
    assert.ok(masked.includes(placeholder), `${value} keeps its placeholder`);
  }
  assert.ok(!/ann@|bo@|555-123|Ann Lee/.test(masked), masked);
  assert.equal(Object.keys(session.mapping).length, 4, 'the new values are in the session');
  assert.equal(session.deanonymize(masked), text);
  // The same text again gives the same masked text: nothing new is drawn.
  assert.equal(session.anonymizeText(text, { name: ['Ann Lee'] }), masked);
  assert.equal(session.anonymizeWithCustom(text, { name: ['Ann Lee'] }).anonymizedText, masked);
});
