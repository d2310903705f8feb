'use strict';

// How a mapping object is read, the same for every method that takes one:
// which properties become entries, in which order, what runs of the
// caller's code and how often, and what a bad mapping throws.

const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const path = require('node:path');

const { Anonymizer, Restorer } = require('textveil');

const anonymizer = new Anonymizer([]);

// Each method restoring `text` with `mapping`; a failure arrives as the
// promise's rejection either way.
const METHODS = [
  ['deanonymize', (text, mapping) => anonymizer.deanonymize(text, mapping)],
  ['deanonymizeAsync', (text, mapping) => anonymizer.deanonymizeAsync(text, mapping)],
  ['Restorer', (text, mapping) => new Restorer(mapping).restore(text)],
  ['Restorer escaping JSON', (text, mapping) => new Restorer(mapping, { escape: 'json' }).restore(text)],
  ['session seed', (text, mapping) => anonymizer.session(mapping).deanonymize(text)],
];

async function outcome(run) {
  try {
    return { restored: await run() };
  } catch (error) {
    return { thrown: error };
  }
}

const described = (error) =>
  typeof error === 'object' && error !== null
    ? { name: error.constructor.name, code: error.code, message: error.message }
    : { primitive: error };

const hostTypeError = { name: 'TypeError', code: undefined, message: 'Cannot convert undefined or null to object' };
const stringExpected = (description) => ({
  name: 'Error',
  code: 'StringExpected',
  message: `Failed to convert JavaScript value \`${description}\` into a native string`,
});
const nulAt = (position) => ({
  name: 'Error',
  code: 'GenericFailure',
  message: `nul byte found in provided data at position: ${position}`,
});

function named() {}
const withName = (name) => Object.defineProperty(function () {}, 'name', { value: name });

function inheriting(prototype, own) {
  return Object.assign(Object.create(prototype), own);
}

function withHidden(own, hidden) {
  const object = { ...own };
  for (const [key, value] of Object.entries(hidden)) Object.defineProperty(object, key, { value, enumerable: false });
  return object;
}

// Each case: a fresh mapping, the text, and what every method gives:
// `restored` or `error`; `by` holds what one method gives instead.
const CASES = [
  { name: 'null', mapping: () => null, text: 'A', error: hostTypeError },
  {
    name: 'undefined (a session without a seed)', mapping: () => undefined, text: 'A', error: hostTypeError,
    by: { 'session seed': { restored: 'A' } },
  },
  { name: 'a number holds no keys', mapping: () => 7, text: '0 A', restored: '0 A' },
  { name: 'a boolean holds no keys', mapping: () => true, text: '0 A', restored: '0 A' },
  { name: 'a symbol holds no keys', mapping: () => Symbol('m'), text: '0 A', restored: '0 A' },
  { name: 'a string: its characters', mapping: () => 'ab', text: '0 1 2', restored: 'a b 2' },
  { name: 'an array: its elements, holes skipped', mapping: () => { const holey = ['x']; holey[2] = 'z'; return holey; }, text: '0 1 2', restored: 'x 1 z' },
  { name: 'a function: its own properties', mapping: () => Object.assign(function () {}, { A: 'a' }), text: 'A', restored: 'a' },
  { name: 'an undefined value is skipped', mapping: () => ({ A: undefined, B: 'b' }), text: 'A B', restored: 'A b' },
  {
    name: 'skipped entries between kept ones, empty values among them', text: 'A U B C D',
    mapping: () => Object.assign(Object.create({ D: 'inherited' }), { A: 'a', U: undefined, B: 'b\n', C: '' }),
    restored: 'a U b\n  D', by: { 'Restorer escaping JSON': { restored: 'a U b\\n  D' } },
  },
  {
    name: 'non-ASCII keys and values', mapping: () => ({ 'Zoë_1': 'Ünï 😀', 'K😀': 'v', 'ASCII': 'é' }),
    text: 'Zoë_1 K😀 ASCII', restored: 'Ünï 😀 v é',
  },
  { name: 'a number value', mapping: () => ({ A: 'a', B: 5 }), text: 'A', error: stringExpected('Number') },
  { name: 'an object value', mapping: () => ({ B: { x: 'y' } }), text: 'A', error: stringExpected('Object') },
  { name: 'a null value', mapping: () => ({ B: null }), text: 'A', error: stringExpected('Null') },
  { name: 'a symbol value', mapping: () => ({ B: Symbol('v') }), text: 'A', error: stringExpected('Symbol') },
  { name: 'a BigInt value', mapping: () => ({ B: 5n }), text: 'A', error: stringExpected('Unknown') },
  { name: 'a boolean value', mapping: () => ({ B: false }), text: 'A', error: stringExpected('Boolean false ') },
  { name: 'a function value', mapping: () => ({ B: named }), text: 'A', error: stringExpected('function named(..) ') },
  {
    name: 'a function value whose name is empty', mapping: () => ({ B: withName('') }), text: 'A',
    error: stringExpected('function anonymous(..) '),
  },
  {
    name: 'a function value whose name throws a string', text: 'A',
    mapping: () => ({ B: Object.defineProperty(() => {}, 'name', { get() { throw 'no name'; } }) }),
    error: { name: 'Error', code: 'GenericFailure', message: 'no name' },
  },
  { name: 'a key with a NUL byte', mapping: () => ({ A: 'a', 'é\0': 'b' }), text: 'A', error: nulAt(2) },
  { name: 'a key with a NUL byte after a lone surrogate', mapping: () => ({ '\ud800\0': 'b' }), text: 'A', error: nulAt(3) },
  { name: 'an inherited key with a NUL byte is no entry', mapping: () => inheriting({ 'x\0': 'b' }, { A: 'a' }), text: 'A', restored: 'a' },
  {
    name: 'a key with a lone surrogate reads as U+FFFD', mapping: () => ({ '\ud800': 'a' }), text: '\ufffd \ud800',
    restored: 'a a',
  },
  {
    name: 'two keys that both read as U+FFFD: the later one counts', mapping: () => ({ '\ud800': 'a', '\udc00': 'b' }),
    text: '\ufffd', restored: 'b',
  },
  {
    name: 'a value with a lone surrogate', mapping: () => ({ A: 'x\ud800y' }), text: 'A', restored: 'x\ufffdy',
    by: { 'Restorer escaping JSON': { restored: 'x\\ud800y' } },
  },
  {
    name: 'a value with U+FFFD and a lone surrogate', mapping: () => ({ A: '\ufffd\udfff' }), text: 'A', restored: '\ufffd\ufffd',
    by: { 'Restorer escaping JSON': { restored: '\ufffd\\udfff' } },
  },
  {
    name: 'a key and a value holding line breaks', mapping: () => ({ 'A\nB': 'x\ny', C: 'c' }), text: 'A\nB C', restored: 'x\ny c',
    by: { 'Restorer escaping JSON': { restored: 'x\\ny c' } },
  },
  { name: 'an empty key', mapping: () => ({ '': 'e', A: 'a' }), text: 'A', restored: 'eae' },
  {
    name: 'index keys come first, then names in their order',
    mapping: () => ({ AB: '2', 1: 'one', A: '1', 0: 'zero' }), text: 'AB 0 1', restored: '2 zero one',
  },
  { name: 'inherited enumerable properties are ignored', mapping: () => inheriting({ B: 'b' }, { A: 'a' }), text: 'A B', restored: 'a B' },
  { name: 'non-enumerable own properties are ignored', mapping: () => withHidden({ A: 'a' }, { B: 'b' }), text: 'A B', restored: 'a B' },
  {
    name: 'an inherited name shadowed by a non-enumerable own one is ignored',
    mapping: () => Object.setPrototypeOf(withHidden({ A: 'a' }, { B: 'own' }), { B: 'inherited' }),
    text: 'A B', restored: 'a B',
  },
  {
    name: 'an inherited name shadowed by a non-enumerable one further down the chain is no entry, even made own',
    text: 'A B',
    mapping: () => {
      const middle = Object.create({ B: 'top' });
      Object.defineProperty(middle, 'B', { value: 'middle', enumerable: false });
      return Object.defineProperty(Object.create(middle), 'A', {
        enumerable: true,
        get() {
          Object.defineProperty(this, 'B', { value: 'own', enumerable: true });
          return 'a';
        },
      });
    },
    restored: 'a B',
  },
  {
    name: 'an inherited name two prototypes up, shadowed by a non-enumerable own one, is ignored',
    mapping: () => Object.setPrototypeOf(withHidden({ A: 'a' }, { B: 'own' }), Object.create({ B: 'top' })),
    text: 'A B', restored: 'a B',
  },
  { name: 'symbol keys are ignored', mapping: () => ({ A: 'a', [Symbol('B')]: 'b' }), text: 'A B', restored: 'a B' },
  { name: 'an own __proto__ key', mapping: () => JSON.parse('{"__proto__": "p", "A": "a"}'), text: '__proto__ A', restored: 'p a' },
  {
    name: 'a null-prototype object', mapping: () => Object.assign(Object.create(null), { A: 'a' }), text: 'A', restored: 'a',
  },
  {
    name: 'an own key deleted by an earlier getter is skipped', text: 'A B',
    mapping: () => ({ get A() { delete this.B; return 'a'; }, B: 'b' }), restored: 'a B',
  },
  {
    name: 'an inherited name made own by an earlier getter is read', text: 'A B',
    mapping: () => {
      const object = Object.create({ B: 'inherited' });
      Object.defineProperty(object, 'A', {
        enumerable: true,
        get() {
          Object.defineProperty(this, 'B', { value: 'own', enumerable: false });
          return 'a';
        },
      });
      return object;
    },
    restored: 'a own',
  },
  {
    name: 'a Proxy whose prototype is itself', text: 'A',
    mapping: () => {
      const proxy = new Proxy({ A: 'a' }, { getPrototypeOf: () => proxy });
      return proxy;
    },
    error: { name: 'RangeError', code: undefined, message: 'Maximum call stack size exceeded' },
  },
];

test('every method reads a mapping alike: entries, skipped properties, errors', async () => {
  for (const c of CASES) {
    for (const [method, run] of METHODS) {
      const expected = (c.by && c.by[method]) || (c.error ? { error: c.error } : { restored: c.restored });
      const got = await outcome(() => run(c.text, c.mapping()));
      const label = `${c.name}: ${method}`;
      if (expected.error) {
        assert.ok('thrown' in got, `${label} restored ${JSON.stringify(got.restored)}`);
        assert.deepEqual(described(got.thrown), expected.error, label);
      } else {
        assert.ok(!('thrown' in got), `${label} threw ${got.thrown}`);
        assert.equal(got.restored, expected.restored, label);
      }
    }
  }
});

// A getter that counts its calls, and throws `thrown` if given one.
function counted(value, ...thrown) {
  const calls = { count: 0 };
  const get = () => {
    calls.count++;
    if (thrown.length !== 0) throw thrown[0];
    return value;
  };
  return { calls, get };
}

test('each value is read once, and nothing after the first failure', async () => {
  const failing = [
    ['a thrown Error', (mapping) => Object.defineProperty(mapping, 'B', { enumerable: true, get: counted(0, new RangeError('getter')).get })],
    ['a value that is no string', (mapping) => { mapping.B = 42; }],
    ['a key with a NUL byte', (mapping) => { mapping['B\0'] = 'b'; }],
  ];
  for (const [method, run] of METHODS) {
    const before = counted('a');
    const after = counted('c');
    const mapping = Object.defineProperty({}, 'A', { enumerable: true, get: before.get });
    Object.defineProperty(mapping, 'C', { enumerable: true, get: after.get });
    assert.equal(await run('A C', mapping), 'a c', method);
    assert.deepEqual([before.calls.count, after.calls.count], [1, 1], method);

    for (const [name, addFailure] of failing) {
      const first = counted('a');
      const last = counted('c');
      const broken = Object.defineProperty({}, 'A', { enumerable: true, get: first.get });
      addFailure(broken);
      Object.defineProperty(broken, 'C', { enumerable: true, get: last.get });
      const got = await outcome(() => run('A C', broken));
      assert.ok('thrown' in got, `${name}: ${method}`);
      assert.deepEqual([first.calls.count, last.calls.count], [1, 0], `${name}: ${method}`);
    }
  }
});

test('what a getter throws reaches the caller unchanged, Error or not', async () => {
  for (const thrown of [new TypeError('from the getter'), 'a string', 7, undefined, null]) {
    for (const [method, run] of METHODS) {
      const { get } = counted('a', thrown);
      const got = await outcome(() => run('A', Object.defineProperty({}, 'A', { enumerable: true, get })));
      assert.ok('thrown' in got, method);
      assert.equal(got.thrown, thrown, `${String(thrown)}: ${method}`);
    }
  }
});

// The traps a Proxy mapping meets, in order.
function traced(target) {
  const log = [];
  const handler = {};
  for (const trap of ['ownKeys', 'getOwnPropertyDescriptor', 'get', 'has', 'getPrototypeOf']) {
    handler[trap] = (...args) => {
      log.push(typeof args[1] === 'string' ? `${trap} ${args[1]}` : trap);
      return Reflect[trap](...args);
    };
  }
  return { proxy: new Proxy(target, handler), log };
}

test('a Proxy mapping: the traps it meets, each value got once', async () => {
  const sym = Symbol('s');
  for (const [method, run] of METHODS) {
    const target = { B: 'b', A: 'a', U: undefined, [sym]: 'x' };
    Object.defineProperty(target, 'H', { value: 'h', enumerable: false });
    const { proxy, log } = traced(target);
    assert.equal(await run('A B H U', proxy), 'a b H U', method);
    assert.deepEqual(log, [
      'ownKeys',
      'getOwnPropertyDescriptor B', 'getOwnPropertyDescriptor A', 'getOwnPropertyDescriptor U',
      'getOwnPropertyDescriptor H',
      'getPrototypeOf',
      'getOwnPropertyDescriptor B', 'get B',
      'getOwnPropertyDescriptor A', 'get A',
      'getOwnPropertyDescriptor U', 'get U',
    ], method);

    // A Proxy on the prototype chain is listed, and none of its names is an entry.
    const inner = traced({ C: 'c' });
    const object = Object.assign(Object.create(inner.proxy), { A: 'a' });
    assert.equal(await run('A C', object), 'a C', method);
    assert.deepEqual(inner.log, ['ownKeys', 'getOwnPropertyDescriptor C', 'getPrototypeOf'], method);
  }
});

test('the receiver, the text and the options are checked before the mapping is read', async () => {
  const notAnAnonymizer = {
    name: 'Error',
    code: 'InvalidArg',
    message: 'Failed to unwrap exclusive reference of `Anonymizer` type from napi value',
  };
  const calls = [
    ['deanonymize on another receiver', (m) => Anonymizer.prototype.deanonymize.call({}, 'A', m), notAnAnonymizer],
    ['deanonymizeAsync on another receiver', (m) => Anonymizer.prototype.deanonymizeAsync.call({}, 'A', m), notAnAnonymizer],
    ['session on another receiver', (m) => Anonymizer.prototype.session.call({}, m), notAnAnonymizer],
    ['deanonymize of a number', (m) => anonymizer.deanonymize(5, m), stringExpected('Number')],
    ['deanonymizeAsync of a number', (m) => anonymizer.deanonymizeAsync(5, m), stringExpected('Number')],
    [
      'a Restorer with bad options', (m) => new Restorer(m, { escape: 'html' }),
      { name: 'Error', code: 'InvalidArg', message: "options.escape must be 'json' or 'none'" },
    ],
  ];
  for (const [name, call, expected] of calls) {
    const { calls: reads, get } = counted('a', new Error('read'));
    const got = await outcome(() => call(Object.defineProperty({}, 'A', { enumerable: true, get })));
    assert.ok('thrown' in got, name);
    assert.deepEqual(described(got.thrown), expected, name);
    assert.equal(reads.count, 0, name);
  }
});

test('a seed with a lone surrogate in a value is kept as U+FFFD in the session mapping', () => {
  const session = anonymizer.session({ A: 'x\ud800', '\udc00': 'y' });
  assert.deepEqual(Object.entries(session.mapping), [['A', 'x\ufffd'], ['\ufffd', 'y']]);
});

// Built-ins replaced after the package loaded must not change how a
// mapping is read. In a child process, so that the replacements stay there.
const BUILTINS_REPLACED = `
const { Anonymizer, Restorer } = require(${JSON.stringify(path.join(__dirname, '..', 'index.js'))});
const anonymizer = new Anonymizer([]);
const text = 'A B\\nC D_1 é 0';
const mapping = () => Object.assign(Object.create({ I: 'inherited' }), { A: 'a\\nb', B: 'é😀', 'C': '', D_1: 'd', U: undefined });
const restored = 'a\\nb é😀\\n d é 0';
let seen = 0;
const replaced = [
  [Object, ['keys', 'hasOwn', 'getPrototypeOf', 'getOwnPropertyNames', 'entries', 'create', 'setPrototypeOf']],
  [Object.prototype, ['hasOwnProperty', 'propertyIsEnumerable']],
  [Reflect, ['ownKeys', 'getPrototypeOf', 'get', 'has']],
  [Array, ['from', 'isArray']],
  [Array.prototype, ['join', 'push', 'slice', 'fill', 'map']],
  [String.prototype, ['indexOf', 'includes', 'slice', 'charCodeAt']],
  [Set.prototype, ['add', 'has']],
  [Uint32Array.prototype, ['fill', 'set', 'copyWithin', 'subarray']],
  [Function.prototype, ['call', 'apply', 'bind']],
];
const originals = replaced.map(([owner, names]) => names.map((name) => owner[name]));
const Uint32 = globalThis.Uint32Array;
const ObjectCtor = globalThis.Object;
function pollute() {
  for (const [owner, names] of replaced) {
    for (const name of names) owner[name] = function () { seen += 1; throw new Error('replaced ' + name); };
  }
  globalThis.Uint32Array = function () { seen += 1; throw new Error('replaced Uint32Array'); };
  for (let i = 0; i < 4; i++) {
    ObjectCtor.defineProperty(Array.prototype, i, { set() { seen += 1; }, configurable: true });
    ObjectCtor.defineProperty(ObjectCtor.prototype, i, { set() { seen += 1; }, configurable: true });
  }
}
function cleanUp() {
  replaced.forEach(([owner, names], i) => names.forEach((name, j) => { owner[name] = originals[i][j]; }));
  globalThis.Uint32Array = Uint32;
  for (let i = 0; i < 4; i++) { delete Array.prototype[i]; delete ObjectCtor.prototype[i]; }
}
(async () => {
  const [m1, m2, m3, m4] = [mapping(), mapping(), mapping(), mapping()];
  pollute();
  let a, b, c, d, failure;
  try {
    a = anonymizer.deanonymize(text, m1);
    b = await anonymizer.deanonymizeAsync(text, m2);
    c = new Restorer(m3).restore(text);
    d = anonymizer.session(m4).deanonymize(text);
  } catch (error) {
    failure = error;
  }
  cleanUp();
  const got = [a, b, c, d, failure && String(failure)];
  console.log(JSON.stringify({ same: got.join('|') === [restored, restored, restored, restored, undefined].join('|'), got, seen }));
})();
`;

test('a mapping reads alike when built-ins are replaced after loading', () => {
  const r = spawnSync(process.execPath, ['-e', BUILTINS_REPLACED], { encoding: 'utf8' });
  assert.equal(r.status, 0, r.stderr);
  const { same, got, seen } = JSON.parse(r.stdout);
  assert.ok(same, JSON.stringify(got));
  assert.equal(seen, 0);
});

// A mapping too long for one string crosses in groups: cut at every few
// units here, it must read as it does whole.
test('a mapping read in groups of strings restores as one read whole', () => {
  const { internals } = require('../lib/load-addon').loadAddon();
  const { readMappingJoinedUpTo } = require('../lib/mapping-reader');
  const mappings = [
    {},
    { A: 'a' },
    Object.assign(Object.create({ I: 'inherited' }), {
      A: 'a', B: 'é😀\n', C: '', U: undefined, 'K\n😀': 'x\ud800', [`L${'o'.repeat(30)}NG`]: 'v'.repeat(50), E: '',
    }),
  ];
  for (const mapping of mappings) {
    const text = [...Object.keys(mapping), 'I', 'U'].join(' | ');
    for (const escape of [0, 1]) {
      const whole = internals.restorerRestore(internals.restorerCreate(mapping, escape, (m) => readMappingJoinedUpTo(m, Infinity)), text);
      assert.equal(whole, escape === 0 ? anonymizer.deanonymize(text, mapping) : new Restorer(mapping, { escape: 'json' }).restore(text));
      for (const most of [0, 1, 3, 8, 40]) {
        const reader = (m) => readMappingJoinedUpTo(m, most);
        const handle = internals.restorerCreate(mapping, escape, reader);
        assert.equal(internals.restorerRestore(handle, text), whole, `groups of ${most} units, escape ${escape}`);
        if (escape === 0) assert.equal(internals.deanonymize.call(anonymizer, text, mapping, reader), whole, `groups of ${most}`);
      }
    }
  }
  const nul = { A: 'a', 'B\0': 'b' };
  assert.throws(() => internals.deanonymize.call(anonymizer, 'A', nul, (m) => readMappingJoinedUpTo(m, 1)), nulAt(1));
});
