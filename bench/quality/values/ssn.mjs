// US social security numbers that could be issued: area 001-899 except 666,
// group 01-99, serial 0001-9999; with hyphens, with spaces, and run together.
import { deriveSeed, seededFaker } from '../locales.mjs';

const STYLES = [['hyphens', '-'], ['spaces', ' '], ['none', '']];
const PER_STYLE = 100;

const pad = (n, width) => String(n).padStart(width, '0');

export function makeSsns(seed) {
  const faker = seededFaker('en_US', deriveSeed(seed, 'ssn'));
  const values = [];
  for (const [style, separator] of STYLES) {
    for (let i = 0; i < PER_STYLE; i++) {
      let area = faker.number.int({ min: 1, max: 898 });
      if (area >= 666) area++;
      const parts = [pad(area, 3), pad(faker.number.int({ min: 1, max: 99 }), 2), pad(faker.number.int({ min: 1, max: 9999 }), 4)];
      values.push({ value: parts.join(separator), variant: style });
    }
  }
  return { values };
}
