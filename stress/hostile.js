'use strict';
// Hostile arguments: Proxies whose traps throw or lie, getters that change
// the object being read or call back into the same instance, strings with
// lone surrogates or NUL characters, arrays with holes, frozen and
// null-prototype objects. Every call must return a correct result, or throw
// an Error with a `code`, or let through unchanged what the caller's own
// code threw (a trap, a getter, the host's checks of a Proxy); and the
// instance must keep working afterwards. The table runs once, then random
// mixtures of the same ingredients; --long runs many more of them.

const { long, Anonymizer, check, checkResult } = require('./support');

// Every code the binding throws; an error with Ok would be a fault.
const CODES = new Set(require('../lib/load-addon').loadAddon().internals.errorCodes.filter((c) => c !== 'Ok'));
const RANDOM_MIXTURES = long ? 50_000 : 1_000;
const TEXT = 'Ann and Bob mail ann@example.org, Zoë too';

const anonymizer = new Anonymizer(['email', 'phone']);

function attempt(call) {
  try {
    return { value: call() };
  } catch (thrown) {
    return { thrown };
  }
}

function isCodedError(thrown) {
  return thrown instanceof Error && CODES.has(thrown.code);
}

// What the masked text may still hold: nothing the caller asked to mask.
function checkMasked(result, text, terms, label) {
  checkResult(anonymizer, text.toWellFormed(), result, label);
  for (const term of terms) {
    check(!result.anonymizedText.includes(term.toWellFormed()), `${label}: ${JSON.stringify(term)} left in the clear`);
  }
}

function assertStillWorks(label) {
  const result = anonymizer.anonymizeWithCustom('Ann writes to a@b.io', { name: ['Ann'] });
  check(/^NAME_[0-9a-f]{32} writes to EMAIL_[0-9a-f]{32}$/.test(result.anonymizedText), `${label}: instance broken`);
  check(anonymizer.deanonymize(result.anonymizedText, result.mapping) === 'Ann writes to a@b.io', `${label}: restore broken`);
}

const sentinel = new Error('thrown by the caller');

// Each case: the call, and what it may end in. `result(value)` checks a
// returned value; `own` is the one exception the caller's code throws;
// `coded` allows an Error with a code; `host` names a TypeError of the host.
const CASES = [
  {
    name: 'ownKeys trap throws',
    call: () => anonymizer.anonymizeWithCustom(TEXT, new Proxy({}, { ownKeys() { throw sentinel; } })),
    own: sentinel,
  },
  {
    name: 'get trap throws',
    call: () => anonymizer.anonymizeWithCustom(TEXT, new Proxy({ name: ['Ann'] }, { get() { throw sentinel; } })),
    own: sentinel,
  },
  {
    name: 'getOwnPropertyDescriptor trap throws',
    call: () => anonymizer.anonymizeWithCustom(TEXT, new Proxy({ name: ['Ann'] }, {
      getOwnPropertyDescriptor() { throw sentinel; },
    })),
    own: sentinel,
  },
  {
    name: 'ownKeys lists names that do not exist',
    call: () => anonymizer.anonymizeWithCustom(TEXT, new Proxy({ name: ['Ann'] }, { ownKeys: () => ['ghost', 'name', 'other'] })),
    result: (r) => checkMasked(r, TEXT, ['Ann'], 'ghost names'),
  },
  {
    name: 'ownKeys lists a name twice',
    call: () => anonymizer.anonymizeWithCustom(TEXT, new Proxy({}, { ownKeys: () => ['a', 'a'] })),
    host: 'TypeError',
  },
  {
    name: 'names that lie about being enumerable, with values only a get trap knows',
    call: () => anonymizer.anonymizeWithCustom(TEXT, new Proxy({}, {
      ownKeys: () => ['name'],
      getOwnPropertyDescriptor: () => ({ value: ['Bob'], enumerable: true, configurable: true }),
      get: (_, key) => (key === 'name' ? ['Ann'] : undefined),
    })),
    // The list read is the get trap's; both answers are the caller's.
    result: (r) => checkMasked(r, TEXT, ['Ann'], 'lying descriptor'),
  },
  {
    name: 'a revoked Proxy',
    call: () => {
      const { proxy, revoke } = Proxy.revocable({}, {});
      revoke();
      return anonymizer.anonymizeWithCustom(TEXT, proxy);
    },
    host: 'TypeError',
  },
  {
    name: 'a getter deletes a later property and adds a new one',
    call: () => {
      const custom = {
        get first() {
          delete custom.second;
          custom.third = ['Zoë'];
          return ['Ann'];
        },
        second: ['Bob'],
      };
      return anonymizer.anonymizeWithCustom(TEXT, custom);
    },
    // The names are taken before any value: `second` reads as gone.
    result: (r) => checkMasked(r, TEXT, ['Ann'], 'mutating getter'),
  },
  {
    name: 'an element getter shortens its array while it is read',
    call: () => {
      const terms = ['Ann', 'x'];
      Object.defineProperty(terms, 1, { get() { terms.length = 1; return 'Bob'; }, configurable: true });
      return anonymizer.anonymizeWithCustom(TEXT, { name: terms });
    },
    result: (r) => checkMasked(r, TEXT, ['Ann', 'Bob'], 'shrinking array'),
  },
  {
    name: 'an element getter grows its array while it is read',
    call: () => {
      const terms = ['Ann', 'x'];
      Object.defineProperty(terms, 1, { get() { for (let i = 0; i < 1000; i += 1) terms.push(`t${i}`); return 'Bob'; } });
      return anonymizer.anonymizeWithCustom(TEXT, { name: terms });
    },
    result: (r) => checkMasked(r, TEXT, ['Ann', 'Bob'], 'growing array'),
  },
  {
    name: 'getters call back into the same instance, three levels deep',
    call: () => {
      const nested = (depth) => ({
        get name() {
          if (depth > 0) {
            const inner = anonymizer.anonymizeWithCustom(`${TEXT} ${depth}`, nested(depth - 1));
            checkMasked(inner, `${TEXT} ${depth}`, ['Ann'], `re-entered at depth ${depth}`);
            check(anonymizer.deanonymize(inner.anonymizedText, inner.mapping) === `${TEXT} ${depth}`, 're-entered restore');
          }
          return ['Ann'];
        },
      });
      return anonymizer.anonymizeWithCustom(TEXT, nested(3));
    },
    result: (r) => checkMasked(r, TEXT, ['Ann'], 're-entrant getters'),
  },
  {
    name: 'a mapping getter calls back into the same instance',
    call: () => {
      const masked = anonymizer.anonymizeWithCustom(TEXT, { name: ['Ann', 'Bob'] });
      const mapping = {};
      for (const [placeholder, value] of Object.entries(masked.mapping)) {
        Object.defineProperty(mapping, placeholder, {
          enumerable: true,
          get() {
            check(anonymizer.anonymize(TEXT).anonymizedText.includes('EMAIL_'), 'masking inside a mapping getter');
            return value;
          },
        });
      }
      return { restored: anonymizer.deanonymize(masked.anonymizedText, mapping) };
    },
    result: (r) => check(r.restored === TEXT, 're-entrant mapping getter restores'),
  },
  {
    name: 'a mapping Proxy whose ownKeys lists keys that do not exist',
    call: () => ({ restored: anonymizer.deanonymize('K1 K2', new Proxy({ K1: 'Ann' }, { ownKeys: () => ['K0', 'K1', 'K2'] })) }),
    result: (r) => check(r.restored === 'Ann K2', `ghost mapping keys: ${JSON.stringify(r.restored)}`),
  },
  {
    name: 'lone surrogates in the text and in the terms',
    call: () => anonymizer.anonymizeWithCustom(`\uD800${TEXT}\uDC00 Ann\uD83D`, { name: ['Ann\uD83D', 'Bob'] }),
    // Node-API reads a lone surrogate as U+FFFD, so that is what comes back.
    result: (r) => checkMasked(r, `\uD800${TEXT}\uDC00 Ann\uD83D`, ['Ann\uD83D', 'Bob'], 'lone surrogates'),
  },
  {
    name: 'a custom type name holding a lone surrogate',
    call: () => anonymizer.anonymizeWithCustom(TEXT, { 'n\uD800': ['Ann'], other: ['Bob'] }),
    result: (r) => checkMasked(r, TEXT, ['Ann', 'Bob'], 'surrogate in a type name'),
    coded: true,
  },
  {
    name: 'a mapping key holding a lone surrogate',
    call: () => ({ restored: anonymizer.deanonymize('K\uD800 K2', { 'K\uD800': 'Ann', K2: 'Bob' }) }),
    result: (r) => check(r.restored === 'Ann Bob', `surrogate mapping key: ${JSON.stringify(r.restored)}`),
    coded: true,
  },
  {
    name: 'NUL characters in the text, the terms and the mapping values',
    call: () => {
      const text = `\0Ann\0${TEXT}\0`;
      const r = anonymizer.anonymizeWithCustom(text, { name: ['\0Ann', 'B\0b'] });
      checkMasked(r, text, ['\0Ann'], 'NUL characters');
      return { restored: anonymizer.deanonymize('K', { K: 'a\0b' }) };
    },
    result: (r) => check(r.restored === 'a\0b', 'NUL in a mapping value'),
  },
  {
    name: 'a NUL character in a custom type name',
    call: () => anonymizer.anonymizeWithCustom(TEXT, { 'na\0me': ['Ann'] }),
    coded: true,
  },
  {
    name: 'holes in a term list',
    // eslint-disable-next-line no-sparse-arrays -- the hole is the input under test
    call: () => anonymizer.anonymizeWithCustom(TEXT, { name: ['Ann', , 'Bob'] }),
    coded: true,
  },
  {
    name: 'a sparse constructor list of length 2^32 - 1',
    call: () => {
      const list = ['email'];
      list.length = 2 ** 32 - 1;
      return new Anonymizer(list);
    },
    coded: true,
  },
  {
    name: 'frozen objects and arrays',
    call: () => anonymizer.anonymizeWithCustom(TEXT, Object.freeze({ name: Object.freeze(['Ann', 'Bob']) })),
    result: (r) => checkMasked(r, TEXT, ['Ann', 'Bob'], 'frozen'),
  },
  {
    name: 'null-prototype objects',
    call: () => {
      const custom = Object.assign(Object.create(null), { name: ['Ann'] });
      const r = anonymizer.anonymizeWithCustom(TEXT, custom);
      const mapping = Object.assign(Object.create(null), r.mapping);
      return { r, restored: anonymizer.deanonymize(r.anonymizedText, mapping) };
    },
    result: ({ r, restored }) => {
      checkMasked(r, TEXT, ['Ann'], 'null prototype');
      check(restored === TEXT, 'null-prototype mapping restores');
    },
  },
  {
    name: 'a Proxy of an Anonymizer as the receiver',
    call: () => Anonymizer.prototype.anonymize.call(new Proxy(anonymizer, {}), TEXT),
    coded: true,
  },
  {
    name: 'a Proxy of an array as a term list',
    call: () => anonymizer.anonymizeWithCustom(TEXT, { name: new Proxy(['Ann'], {}) }),
    coded: true,
  },
  {
    name: 'a String object as the text',
    call: () => anonymizer.anonymize(new String(TEXT)),
    coded: true,
  },
];

function judge(testCase, outcome) {
  const label = testCase.name;
  if ('value' in outcome) {
    check(testCase.result !== undefined, `${label}: returned where it should have thrown`);
    testCase.result(outcome.value);
  } else if (testCase.own !== undefined && outcome.thrown === testCase.own) {
    // the caller's own exception, unchanged
  } else if (testCase.host !== undefined && outcome.thrown?.constructor?.name === testCase.host && !('code' in outcome.thrown)) {
    // the host's own check of the caller's object
  } else {
    check(testCase.coded === true && isCodedError(outcome.thrown),
      `${label}: threw ${outcome.thrown?.stack ?? String(outcome.thrown)}`);
  }
  assertStillWorks(label);
}

// Random mixtures: a custom-entities object assembled from hostile parts.
function randomMixture(random) {
  const pick = (items) => items[Math.floor(random() * items.length)];
  const termPool = ['Ann', 'Bob', 'Zoë', 'Ann\uD800', '\0', 'ann@example.org', '', 'and'];
  const terms = Array.from({ length: 1 + Math.floor(random() * 3) }, () => pick(termPool));
  const wraps = [
    (t) => t,
    (t) => Object.freeze([...t]),
    (t) => { const a = [...t]; a.length += 1; return a; },            // a hole at the end
    (t) => new Proxy([...t], {}),
    (t) => { const a = [...t]; Object.defineProperty(a, 0, { get: () => { throw sentinel; } }); return a; },
  ];
  const holders = [
    (name, list) => ({ [name]: list }),
    (name, list) => Object.assign(Object.create(null), { [name]: list }),
    (name, list) => new Proxy({ [name]: list }, {}),
    (name, list) => new Proxy({ [name]: list }, { ownKeys: () => [name, 'ghost'] }),
    (name, list) => ({ get [name]() { anonymizer.anonymize(TEXT); return list; } }),
  ];
  const name = pick(['name', 'EMAIL', 'n\0', 'x\uDC00', '', '1']);
  const wrap = pick(wraps);
  const list = wrap(terms);
  return {
    name: `mixture ${name} ${wraps.indexOf(wrap)} ${JSON.stringify(terms)}`,
    call: () => anonymizer.anonymizeWithCustom(TEXT, pick(holders)(name, list)),
    result: (r) => checkMasked(r, TEXT, terms.filter((t) => t !== ''), 'mixture'),
    own: sentinel,
    coded: true,
  };
}

function seededRandom(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

function main() {
  const failures = [];
  const run = (testCase) => {
    try {
      judge(testCase, attempt(testCase.call));
    } catch (error) {
      failures.push(error.message);
    }
  };
  for (const testCase of CASES) run(testCase);
  const random = seededRandom(Number(process.env.TEXTVEIL_STRESS_SEED ?? 6));
  for (let i = 0; i < RANDOM_MIXTURES; i += 1) run(randomMixture(random));
  const distinct = [...new Set(failures)];
  console.log(`${CASES.length} cases and ${RANDOM_MIXTURES} random mixtures: ${failures.length} failed`);
  for (const message of distinct) console.log(`  ${message}`);
  if (failures.length > 0) process.exit(1);
}

main();
