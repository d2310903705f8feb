'use strict';

// Restorers with { escape: 'json' }: each restored value is written as
// JSON.stringify(value).slice(1, -1), so a JSON document whose strings
// hold placeholders (a model's tool-call arguments) restores to JSON that
// parses to the original values, however the text is cut.

const test = require('node:test');
const assert = require('node:assert/strict');
const { Readable } = require('node:stream');
const { text: collect } = require('node:stream/consumers');

const { Anonymizer, Restorer } = require('textveil');
const { mulberry32 } = require('./support/mulberry32.cjs');
const { thrown } = require('./support/thrown');
const { writeInPieces } = require('./support/write-in-pieces.cjs');

const anonymizer = new Anonymizer(['email', 'url']);

const VALUES = [
  ['quote', 'https://x.example.com/q?name="Ann"'],
  ['backslash', 'C:\\Users\\ann\\'],
  ['newline', 'line one\nline two'],
  ['tab', 'a\tb'],
  ['U+0000', 'nul\u0000here'],
  ['U+001F', '\u001f'],
  ['U+007F', 'del\u007f'],
  ['</script>', '</script><script>alert(1)</script>'],
  ['emoji', 'Ann 😀'],
  ['lone high surrogate', 'a\ud83d'],
  ['lone low surrogate', '\ude00b'],
  ['a placeholder-looking string', `EMAIL_${'0'.repeat(31)}1 "quoted"`],
  ['everything at once', '"\\\n\u0000\ud800😀/'],
];

// A placeholder of the shape masking draws, one per row.
const keyOf = (i) => `FIELD_${i.toString(16).padStart(32, 'a')}`;
const MAPPING = Object.fromEntries(VALUES.map(([, value], i) => [keyOf(i), value]));

// Tool-call arguments: placeholders alone, inside longer strings, in
// arrays and as nested fields.
function argumentsWith(valueOf) {
  return {
    rows: VALUES.map(([name], i) => ({ name, alone: valueOf(i), inside: `<${valueOf(i)}> and ${valueOf(i)}` })),
    list: VALUES.map((_, i) => valueOf(i)),
  };
}
const maskedArguments = JSON.stringify(argumentsWith(keyOf));
const originalArguments = argumentsWith((i) => VALUES[i][1]);

test('restored tool-call arguments parse to the original values, row by row and all together', () => {
  for (const [i, [name, value]] of VALUES.entries()) {
    const restored = new Restorer({ [keyOf(i)]: value }, { escape: 'json' }).restore(
      JSON.stringify({ [name]: `${keyOf(i)}`, around: `x${keyOf(i)}y` }),
    );
    assert.deepEqual(JSON.parse(restored), { [name]: value, around: `x${value}y` }, name);
  }
  const restorer = new Restorer(MAPPING, { escape: 'json' });
  assert.deepEqual(JSON.parse(restorer.restore(maskedArguments)), originalArguments);
});

test('the text around the values is left as it is', () => {
  const restorer = new Restorer({ K_: 'a"b' }, { escape: 'json' });
  assert.equal(restorer.restore('"raw \\ " K_ \n\u0000'), '"raw \\ " a\\"b \n\u0000');
});

test('pieces cut at every position, and one character each, join to the whole', async () => {
  const restorer = new Restorer(MAPPING, { escape: 'json' });
  const whole = restorer.restore(maskedArguments);
  for (let cut = 0; cut <= maskedArguments.length; cut++) {
    const out = restorer.write(maskedArguments.slice(0, cut)) + restorer.write(maskedArguments.slice(cut));
    assert.equal(out + restorer.end(), whole, `cut at ${cut}`);
  }
  let oneByOne = '';
  for (const ch of maskedArguments.split('')) oneByOne += restorer.write(ch);
  assert.equal(oneByOne + restorer.end(), whole);

  const bytes = Buffer.from(maskedArguments);
  const chunks = [...bytes].map((b) => Buffer.from([b]));
  const streamed = await collect(Readable.from(chunks).pipe(restorer.createStream()));
  assert.equal(streamed, whole);
});

// The rule itself, with the values as JSON writes them: keys that nest,
// overlap and chain, an empty key, values that hold keys.
test('restore and pieces give deanonymize with each value JSON-escaped, for every kind of mapping', () => {
  const masked = anonymizer.anonymizeWithCustom('Ann "A" <ann@example.com> C:\\x', { name: ['Ann "A"', 'C:\\x'] });
  const mappings = [
    ['masking output', masked.mapping],
    ['the values of the table', MAPPING],
    ['keys that nest and chain', { ab: 'b"', b: 'a\\b', '': '\n', K: 'K"K' }],
    ['keys spelt like escapes', { '\\n': '\n', n: '"', '\\"': '\\' }],
    ['a value holding a key', { K1: 'K2"', K2: '\ud800' }],
  ];
  const rng = mulberry32(48);
  for (const [name, mapping] of mappings) {
    const escaped = Object.fromEntries(Object.entries(mapping).map(([k, v]) => [k, JSON.stringify(v).slice(1, -1)]));
    const restorer = new Restorer(mapping, { escape: 'json' });
    const pieces = [masked.anonymizedText, ...Object.keys(mapping), '"', '\\', 'n', '\n', '😀', 'é'];
    for (let round = 0; round < 150; round++) {
      let text = '';
      for (let i = Math.floor(rng() * 6); i > 0; i--) text += pieces[Math.floor(rng() * pieces.length)];
      const expected = anonymizer.deanonymize(text, escaped);
      assert.equal(restorer.restore(text), expected, `${name}: ${JSON.stringify(text)}`);
      assert.equal(writeInPieces(restorer, text, rng), expected, `${name}: pieces of ${JSON.stringify(text)}`);
    }
  }
});

test('a session restorer made before the session draws a value escapes it too', () => {
  // A seed key of no placeholder shape takes the session's other key set.
  const session = anonymizer.session({ SEEDED: 'seed "value"' });
  const escaping = session.restorer({ escape: 'json' });
  const plain = session.restorer();
  const names = ['Ann "Nan" O\'Neil', 'C:\\Users\\ann', 'two\nlines'];
  const turn = session.anonymizeWithCustom(`${names.join(' | ')} | ann@example.com`, { name: names });
  const placeholders = turn.anonymizedText.split(' | ');
  const call = JSON.stringify({ to: placeholders, seeded: 'SEEDED' });
  const expected = { to: [...names, 'ann@example.com'], seeded: 'seed "value"' };
  assert.deepEqual(JSON.parse(escaping.restore(call)), expected);
  assert.deepEqual(JSON.parse(writeInPieces(escaping, call, mulberry32(1))), expected);
  assert.equal(plain.restore(placeholders[0]), names[0], 'a restorer without the option writes values as they are');
});

// A parsed value's strings are escaped by whoever writes the value out.
test('restoreJson is refused by an escaping restorer, and restores as it is otherwise', () => {
  const value = { link: keyOf(0), [keyOf(1)]: [keyOf(2)] };
  const session = anonymizer.session(MAPPING);
  const refused = {
    name: 'Error',
    code: 'InvalidArg',
    message: "restoreJson restores strings as they are: this restorer escapes its values (escape: 'json')",
  };
  assert.deepEqual(thrown(() => new Restorer(MAPPING, { escape: 'json' }).restoreJson(value)), refused);
  assert.deepEqual(thrown(() => session.restorer({ escape: 'json' }).restoreJson(value)), refused);
  const restored = { link: VALUES[0][1], [VALUES[1][1]]: [VALUES[2][1]] };
  assert.deepEqual(session.restoreJson(value), restored);
  assert.deepEqual(new Restorer(MAPPING, { escape: 'none' }).restoreJson(value), restored);
});

test('escape absent, undefined or none restores as deanonymize does', () => {
  const text = `${maskedArguments} FIELD_`;
  const expected = anonymizer.deanonymize(text, MAPPING);
  for (const options of [undefined, {}, { escape: undefined }, { escape: 'none' }, Object.create({ escape: 'json' })]) {
    assert.equal(new Restorer(MAPPING, options).restore(text), expected, JSON.stringify(options));
    assert.equal(anonymizer.session(MAPPING).restorer(options).restore(text), expected, JSON.stringify(options));
  }
});

test('each option is read once', () => {
  let reads = 0;
  const options = {
    get escape() {
      reads += 1;
      return 'json';
    },
  };
  assert.equal(new Restorer({ K_: '"' }, options).restore('K_'), '\\"');
  assert.equal(anonymizer.session({ K_: '"' }).restorer(options).restore('K_'), '\\"');
  assert.equal(reads, 2);
});

test('a bad escape option is an InvalidArg error naming the option, never its content', () => {
  const secret = 'ann@example.com';
  const cases = [
    [{ escape: secret }, "options.escape must be 'json' or 'none'"],
    [{ escape: 'JSON' }, "options.escape must be 'json' or 'none'"],
    [{ escape: 1 }, "options.escape must be 'json' or 'none'"],
    [{ escape: null }, "options.escape must be 'json' or 'none'"],
    [{ escape: { toString: () => 'json' } }, "options.escape must be 'json' or 'none'"],
    [{ escpae: 'json' }, 'options has no option named "escpae"'],
    ['json', 'Restorer options must be an object'],
    [null, 'Restorer options must be an object'],
    [['json'], 'Restorer options must be an object'],
  ];
  const session = anonymizer.session();
  for (const [options, message] of cases) {
    const expected = { name: 'Error', code: 'InvalidArg', message };
    assert.deepEqual(thrown(() => new Restorer({}, options)), expected, message);
    assert.deepEqual(thrown(() => session.restorer(options)), expected, message);
  }
});
