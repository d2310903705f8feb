'use strict';

// The phone plans generator turns libphonenumber's JavaScript patterns into
// our syntax, and stops on any construct it has no conversion for rather
// than write a pattern that means something else.

const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { pathToFileURL } = require('node:url');

const generatorUrl = pathToFileURL(path.join(__dirname, '..', 'tools', 'generate-phone-plans.mjs')).href;

test('the constructs the metadata uses are converted', async () => {
  const { convertPattern } = await import(generatorUrl);
  const cases = [
    ['(?:2[0-8]|3\\d)\\d{6}', '(2[0-8]|3\\d)\\d{6}'],
    ['7(?:0[1-9]|[1-35-9]\\d)\\d{4,7}|80', '7(0[1-9]|[1-35-9]\\d)\\d{4,7}|80'],
    ['9\\d?1', '9\\d?1'],
  ];
  for (const [js, ours] of cases) assert.equal(convertPattern(js, 'XX'), ours);
});

test('any other construct stops the generator, naming the region', async () => {
  const { convertPattern } = await import(generatorUrl);
  const refused = ['(?=1)\\d{4}', '1.\\d', '\\s\\d', '^1\\d$', '[^0]\\d', '1\\d*', '1\\d+', '(1|2', '1)|2', 'a\\d'];
  for (const pattern of refused) {
    assert.throws(() => convertPattern(pattern, 'XX type 0'), /^Error: XX type 0: /, pattern);
  }
});

test('the plans name every region with a calling code and a pattern, and shared codes list each region', async () => {
  const { generatePlans } = await import(generatorUrl);
  const { source, count } = generatePlans();
  assert.ok(count > 240, `${count} plans`);
  for (const [region, code] of [['US', '1'], ['CA', '1'], ['GB', '44'], ['JE', '44'], ['RU', '7'], ['KZ', '7'], ['DE', '49']]) {
    assert.match(source, new RegExp(`\\{"${region}", "${code}", `), region);
  }
  assert.match(source, /\{"", "800", /, 'a non-geographic code');
});
