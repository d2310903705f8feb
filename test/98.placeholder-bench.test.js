'use strict';
// The placeholder benches' own checks: a generated value the detectors
// miss would quietly shrink a draw, and a style check that passes a wrong
// style would print one style's figures under another's name.

const test = require('node:test');
const assert = require('node:assert/strict');

const { createAnonymizer } = require('textveil');

const load = (file) => import(`../bench/js/${file}`);

test('every label has a realistic value masked whole and distinct generated values all masked as it', async () => {
  const { LABEL_VALUES, drawPlaceholders } = await load('placeholder_values.mjs');
  const anonymizer = createAnonymizer();
  for (const [label, [, value]] of Object.entries(LABEL_VALUES)) {
    const text = `see ${value} here`;
    const { entities, mapping } = anonymizer.anonymize(text);
    assert.deepEqual(
      entities.map((e) => [e.start, e.end]),
      [[4, 4 + value.length]],
      label,
    );
    assert.ok(Object.keys(mapping)[0].startsWith(`${label}_`), label);
    const placeholders = drawPlaceholders(anonymizer, label, 300);
    assert.equal(new Set(placeholders).size, 300, label);
  }
});

test('a draw fails when values are missed or repeated', async () => {
  const { drawPlaceholders } = await load('placeholder_values.mjs');
  const onlyEmails = createAnonymizer({ entities: ['email'] });
  assert.throws(() => drawPlaceholders(onlyEmails, 'PHONE', 5), /not masked as PHONE/);
  const repeating = { anonymize: () => ({ mapping: { EMAIL_1: 'user0@example.com' }, entities: [{}, {}] }) };
  assert.throws(() => drawPlaceholders(repeating, 'EMAIL', 2), /not masked as EMAIL/);
});

// An anonymizer of the probe text whose placeholders come from
// `name(index of the value, number of the call)`.
function fake(name) {
  let call = 0;
  return {
    anonymize(text) {
      call++;
      const seen = new Map();
      const anonymizedText = text.replace(/\S+@example\.com/g, (value) => {
        if (!seen.has(value)) seen.set(value, name(seen.size, call));
        return seen.get(value);
      });
      return { anonymizedText };
    },
  };
}

test('the style check passes each style only what that style makes', async () => {
  const { checkStyle } = await load('placeholder_style_anonymizers.mjs');
  const hex = (...parts) => `EMAIL_${require('node:crypto').createHash('md5').update(parts.join()).digest('hex')}`;
  const cases = [
    ['random', (i, call) => hex(i, call), true],
    ['random', (i) => hex(i), false],
    ['random', (i, call) => `EMAIL_${hex(i, call).slice(6, 37)}`, false],
    ['keyed', (i) => hex(i), true],
    ['keyed', (i, call) => hex(i, call), false],
    ['numbered', (i) => `EMAIL_${i + 1}`, true],
    ['numbered', (i) => `EMAIL_${i}`, false],
    ['numbered', (i, call) => `EMAIL_${i + 1 + 2 * (call - 1)}`, false],
    ['numbered', () => 'EMAIL_1', false],
  ];
  for (const [style, name, passes] of cases) {
    const check = () => checkStyle(style, fake(name));
    if (passes) assert.doesNotThrow(check, `${style}: ${name}`);
    else assert.throws(check, new RegExp(`the ${style} style`), `${style}: ${name}`);
  }
});

test('the style check passes the library as it is', async () => {
  const { STYLES, styleAnonymizer } = await load('placeholder_style_anonymizers.mjs');
  assert.ok(styleAnonymizer('random'));
  for (const style of STYLES) assert.doesNotThrow(() => styleAnonymizer(style), style);
});
