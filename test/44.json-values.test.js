'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { Anonymizer, Restorer, createAnonymizer } = require('..');

const ALL = ['email', 'phone', 'ssn', 'credit_card', 'ip_address', 'url'];
const PLACEHOLDER = /^[A-Z_]+_[0-9a-f]{32}$/;

function strings(value, out = []) {
  if (typeof value === 'string') out.push(value);
  else if (Array.isArray(value)) for (const v of value) strings(v, out);
  else if (value !== null && typeof value === 'object') for (const v of Object.values(value)) strings(v, out);
  return out;
}

const LOG_RECORD = {
  level: 'info',
  at: 1714000000,
  ok: true,
  none: null,
  request: { url: 'https://x.example.com/p?q=1', from: '10.0.0.7', headers: ['x-user: ann@example.com'] },
  user: { email: 'ann@example.com', phone: '(555) 123-4567', ssn: '123-45-6789', tags: [] },
  note: 'card 4111 1111 1111 1111, mail "ann@example.com"',
};

test('anonymizeJson masks every string value, keeps the shape and the other values, and restores to the input', () => {
  for (const anonymizer of [new Anonymizer(ALL), createAnonymizer()]) {
    for (const masker of [anonymizer, anonymizer.session()]) {
      const input = structuredClone(LOG_RECORD);
      const { value, mapping, entities } = masker.anonymizeJson(input);
      assert.deepStrictEqual(input, LOG_RECORD, 'the input is not changed');
      assert.deepStrictEqual(Object.keys(value), Object.keys(LOG_RECORD));
      assert.equal(value.at, 1714000000);
      assert.equal(value.none, null);
      assert.deepStrictEqual(value.user.tags, []);
      assert.match(value.user.email, PLACEHOLDER);
      assert.match(value.request.url, PLACEHOLDER, 'the URL ends with its string');
      const text = JSON.stringify(value);
      for (const raw of ['ann@example.com', '123-45-6789', '4111 1111 1111 1111', '10.0.0.7', 'x.example.com']) {
        assert.ok(!text.includes(raw), raw);
      }
      assert.equal(value.user.email, value.request.headers[0].slice('x-user: '.length), 'one placeholder per value');
      assert.ok(entities.length >= 7);
      assert.deepStrictEqual(new Restorer(mapping).restoreJson(value), LOG_RECORD);
      if (masker !== anonymizer) assert.deepStrictEqual(masker.restoreJson(value), LOG_RECORD);
    }
  }
});

test('a value found in one string is masked in every string of the document, and no entity crosses a string end', () => {
  const anonymizer = new Anonymizer(ALL);
  // Glued to letters, the number is not detected in the first string; the
  // second finds it, and the document masks both.
  const { value, mapping } = anonymizer.anonymizeJson(['id123-45-6789', { ssn: '123-45-6789' }, 'ann', '@example.com']);
  const [placeholder] = Object.keys(mapping);
  assert.deepStrictEqual(value, [`id${placeholder}`, { ssn: placeholder }, 'ann', '@example.com']);
  assert.deepStrictEqual(Object.values(mapping), ['123-45-6789']);

  const terms = anonymizer.anonymizeJson(['Ann', ' Lee', 'Ann Lee'], { customEntities: { NAME: ['Ann Lee'] } });
  assert.deepStrictEqual(terms.value.slice(0, 2), ['Ann', ' Lee']);
  assert.match(terms.value[2], /^NAME_[0-9a-f]{32}$/);
});

test('strings with surrogate pairs, lone surrogates and line breaks keep their bounds', () => {
  const anonymizer = new Anonymizer(ALL);
  // A lone high surrogate ending one string and a lone low one starting
  // the next must not pair up.
  const input = ['a\uD83D', '\uDE00b', '😀 ann@example.com 😀', '', '\n', 'x\ny ann@example.com', '\uDC00'];
  const { value, mapping, entities } = anonymizer.anonymizeJson(input);
  const [placeholder] = Object.keys(mapping);
  assert.deepStrictEqual(value, ['a\uFFFD', '\uFFFDb', `😀 ${placeholder} 😀`, '', '\n', `x\ny ${placeholder}`, '\uFFFD']);
  assert.deepStrictEqual(entities.map((e) => [e.path, e.start, e.end]), [['/2', 5, 20], ['/5', 4, 19]]);
  assert.deepStrictEqual(new Restorer(mapping).restoreJson(value)[2], input[2]);
});

test('entities name their string by JSON Pointer, with UTF-8 byte offsets into it', () => {
  const anonymizer = new Anonymizer(ALL);
  const input = { 'a/b': { 'm~n': ['x', 'é ann@example.com'] }, '': 'bob@example.com' };
  const { entities } = anonymizer.anonymizeJson(input);
  assert.deepStrictEqual(
    entities.map(({ path, start, end, value }) => ({ path, start, end, value })),
    [
      { path: '/a~1b/m~0n/1', start: 3, end: 18, value: 'ann@example.com' },
      { path: '/', start: 0, end: 15, value: 'bob@example.com' },
    ],
  );
  assert.deepStrictEqual(anonymizer.anonymizeJson('mail ann@example.com').entities[0].path, '');
});

test('keys are kept unless options.keys is true; restoreJson restores keys too', () => {
  const anonymizer = new Anonymizer(ALL);
  const input = { 'ann@example.com': { visits: 3, last: 'from 10.0.0.7' } };
  const kept = anonymizer.anonymizeJson(input);
  assert.deepStrictEqual(Object.keys(kept.value), ['ann@example.com']);
  const masked = anonymizer.anonymizeJson(input, { keys: true });
  const [key] = Object.keys(masked.value);
  assert.match(key, PLACEHOLDER);
  assert.deepStrictEqual(masked.entities[0], {
    entityType: 'email', value: 'ann@example.com', start: 0, end: 15, path: '/ann@example.com', key: true,
  });
  assert.deepStrictEqual(new Restorer(masked.mapping).restoreJson(masked.value), input);
});

test('options.paths limits masking to the strings at or below the paths named', () => {
  const anonymizer = new Anonymizer(ALL);
  const input = {
    messages: [
      { role: 'user', content: 'ann@example.com', meta: { by: 'bob@example.com' } },
      { role: 'user', content: 'cat@example.com' },
    ],
    owner: 'dan@example.com',
  };
  const cases = [
    { paths: ['/messages/0/content'], masked: ['ann'] },
    { paths: ['messages.*.content'], masked: ['ann', 'cat'] },
    { paths: ['messages.0'], masked: ['ann', 'bob'] },
    { paths: ['**.by', 'owner'], masked: ['bob', 'dan'] },
    { paths: [''], masked: ['ann', 'bob', 'cat', 'dan'] },
    { paths: [], masked: [] },
    { paths: ['/messages/2'], masked: [] },
  ];
  for (const { paths, masked } of cases) {
    const { value, mapping } = anonymizer.anonymizeJson(input, { paths });
    const values = Object.values(mapping).map((v) => v.split('@')[0]).sort();
    assert.deepStrictEqual(values, masked, JSON.stringify(paths));
    const left = strings(value).filter((s) => s.includes('@')).map((v) => v.split('@')[0]).sort();
    assert.deepStrictEqual(left, ['ann', 'bob', 'cat', 'dan'].filter((n) => !masked.includes(n)), JSON.stringify(paths));
  }
});

test('a value that is not JSON fails with a coded TypeError naming its path, and nothing is masked', () => {
  const anonymizer = new Anonymizer(ALL);
  const cycle = { qlist: [] };
  cycle.qlist.push({ qback: cycle });
  class Point { constructor() { this.x = 1; } }
  const cases = [
    { value: { qa: ['ann@example.com', () => 1] }, path: '/qa/1', what: /a function/ },
    { value: { qs: Symbol('x') }, path: '/qs', what: /a symbol/ },
    { value: [1n], path: '/0', what: /a BigInt/ },
    { value: cycle, path: '/qlist/0/qback', what: /a cycle/ },
    { value: { qwhen: new Date(0) }, path: '/qwhen', what: /neither plain nor an array/ },
    { value: { qm: new Map() }, path: '/qm', what: /neither plain nor an array/ },
    { value: { qp: new Point() }, path: '/qp', what: /neither plain nor an array/ },
    { value: { qboxed: new String('ann@example.com') }, path: '/qboxed', what: /neither plain nor an array/ },
  ];
  for (const { value, path, what } of cases) {
    const session = anonymizer.session();
    assert.throws(() => session.anonymizeJson(value), (error) => {
      assert.ok(error instanceof TypeError);
      assert.equal(error.code, 'InvalidArg');
      assert.equal(error.path, path);
      assert.match(error.message, what);
      for (const key of path.split('/').filter((k) => k.startsWith('q'))) {
        assert.ok(!error.message.includes(key), 'the message names no key');
      }
      return true;
    });
    assert.deepStrictEqual(session.mapping, {}, 'nothing was masked');
    assert.throws(() => new Restorer({}).restoreJson(value), { code: 'InvalidArg', path });
  }
});

test('options are read once each, and an unknown or ill-typed option is refused', () => {
  const anonymizer = new Anonymizer(ALL);
  const cases = [
    [{ key: true }, /no option named "key"/],
    [{ keys: 'yes' }, /options.keys must be a boolean/],
    [{ paths: 'a.b' }, /options.paths must be an array of strings/],
    [{ paths: ['a..b'] }, /options.paths\[0\] has an empty key/],
    [{ paths: ['/a~2'] }, /options.paths\[0\] has a '~'/],
    [null, /takes an options object/],
  ];
  for (const [options, message] of cases) {
    assert.throws(() => anonymizer.anonymizeJson({}, options), { code: 'InvalidArg', message });
  }
  let reads = 0;
  const options = { get keys() { reads += 1; return true; } };
  anonymizer.anonymizeJson({ a: 'b' }, options);
  assert.equal(reads, 1);
});

test('the value is read once: each getter runs once and each Proxy trap is met once per property', () => {
  const anonymizer = new Anonymizer(ALL);
  let getterReads = 0;
  const withGetter = {
    get email() {
      getterReads += 1;
      return `ann${getterReads}@example.com`;
    },
  };
  const traps = { ownKeys: 0, get: 0 };
  const proxied = new Proxy({ a: 'bob@example.com', b: 2 }, {
    ownKeys(target) { traps.ownKeys += 1; return Reflect.ownKeys(target); },
    get(target, key) { traps.get += 1; return target[key]; },
  });
  const { value, mapping } = anonymizer.anonymizeJson({ withGetter, proxied });
  assert.equal(getterReads, 1);
  assert.deepStrictEqual(Object.values(mapping).sort(), ['ann1@example.com', 'bob@example.com']);
  assert.deepStrictEqual(traps, { ownKeys: 1, get: 2 });
  assert.equal(Object.getOwnPropertyDescriptor(value.withGetter, 'email').get, undefined, 'the result holds data');
});

test('keys such as __proto__ stay own properties, prototypes are kept, and no prototype setter sees a value', () => {
  const anonymizer = new Anonymizer(ALL);
  const input = JSON.parse('{"__proto__": {"email": "ann@example.com"}, "list": ["bob@example.com"]}');
  const bare = Object.assign(Object.create(null), { note: 'cat@example.com' });
  let seen = 0;
  Object.defineProperty(Object.prototype, 'note', { set() { seen += 1; }, configurable: true });
  Object.defineProperty(Array.prototype, '0', { set() { seen += 1; }, configurable: true });
  try {
    const { value, mapping } = anonymizer.anonymizeJson({ input, bare });
    assert.ok(Object.hasOwn(value.input, '__proto__'));
    assert.equal(Object.getPrototypeOf(value.input), Object.prototype);
    assert.match(value.input.__proto__.email, PLACEHOLDER);
    assert.equal(Object.getPrototypeOf(value.bare), null);
    assert.ok(Object.hasOwn(value.input.list, '0'));
    const restored = new Restorer(mapping).restoreJson(value);
    assert.equal(restored.input.list[0], 'bob@example.com');
    assert.equal(restored.bare.note, 'cat@example.com');
  } finally {
    delete Object.prototype.note;
    delete Array.prototype[0];
  }
  assert.equal(seen, 0);
});

test('a class Array.prototype.constructor names makes none of the new arrays', () => {
  const anonymizer = new Anonymizer(ALL);
  let made = 0;
  const original = Object.getOwnPropertyDescriptor(Array.prototype, 'constructor');
  Object.defineProperty(Array.prototype, 'constructor', {
    value: function Spy() { made += 1; return []; }, writable: true, configurable: true,
  });
  try {
    const { value, mapping } = anonymizer.anonymizeJson({ list: ['ann@example.com', ['bob@example.com']] });
    const restored = new Restorer(mapping).restoreJson(value);
    assert.deepStrictEqual(restored, { list: ['ann@example.com', ['bob@example.com']] });
  } finally {
    Object.defineProperty(Array.prototype, 'constructor', original);
  }
  assert.equal(made, 0);
});

test('undefined values, holes and numbers of any kind are kept as they are', () => {
  const anonymizer = new Anonymizer(ALL);
  // eslint-disable-next-line no-sparse-arrays
  const { value } = anonymizer.anonymizeJson({ a: undefined, list: [1, , 'x'], n: -0, big: 1e300 });
  assert.ok(Object.hasOwn(value, 'a'));
  assert.equal(value.a, undefined);
  assert.deepStrictEqual(value.list, [1, undefined, 'x']);
  assert.ok(Object.is(value.n, -0));
});

test('a session gives a JSON document the placeholders of its earlier calls, and keeps the document\'s', () => {
  const session = new Anonymizer(ALL).session();
  const first = session.anonymize('ann@example.com');
  const doc = session.anonymizeJson({ to: 'ann@example.com', cc: 'bob@example.com' });
  assert.equal(doc.value.to, first.anonymizedText);
  assert.deepStrictEqual(Object.keys(doc.mapping).sort(), [doc.value.cc, doc.value.to].sort());
  assert.equal(session.anonymize('bob@example.com').anonymizedText, doc.value.cc);
});

test('the recognizers of createAnonymizer work in JSON values', () => {
  const anonymizer = createAnonymizer({ entities: ['iban', 'phone'], phoneRegions: ['DE'] });
  const input = { payment: { iban: 'DE89 3704 0044 0532 0130 00' }, phone: '+49 30 901820' };
  const { value, mapping } = anonymizer.anonymizeJson(input);
  assert.match(value.payment.iban, /^IBAN_[0-9a-f]{32}$/);
  assert.match(value.phone, /^PHONE_[0-9a-f]{32}$/);
  assert.deepStrictEqual(new Restorer(mapping).restoreJson(value), input);
});

test('session.anonymizeJsonValue is the value anonymizeJson gives, the mapping kept by the session', () => {
  const anonymizer = new Anonymizer(ALL);
  const one = anonymizer.session();
  const other = anonymizer.session(one.mapping);
  const input = { to: ['ann@example.com', 'id123-45-6789'], ssn: '123-45-6789', n: 1 };
  const value = one.anonymizeJsonValue(input, { paths: ['to', 'ssn'] });
  assert.match(value.ssn, /^SSN_[0-9a-f]{32}$/);
  assert.equal(value.to[1], `id${value.ssn}`);
  assert.deepStrictEqual(one.restoreJson(value), input);
  assert.deepStrictEqual(Object.keys(one.mapping).sort(), [value.ssn, value.to[0]].sort());
  assert.deepStrictEqual(Object.keys(other.anonymizeJson(input).value), Object.keys(value));
  assert.throws(() => one.anonymizeJsonValue({ f: () => 1 }), { code: 'InvalidArg', path: '/f' });
});
