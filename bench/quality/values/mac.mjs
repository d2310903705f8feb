// MAC addresses with colons and hyphens in either letter case, and in
// Cisco's dotted groups of four.
import { deriveSeed, seededFaker } from '../locales.mjs';

const PER_STYLE = 30;

const STYLES = {
  'colons lower case': (hex) => hex.match(/../g).join(':'),
  'colons upper case': (hex) => hex.match(/../g).join(':').toUpperCase(),
  'hyphens upper case': (hex) => hex.match(/../g).join('-').toUpperCase(),
  'hyphens lower case': (hex) => hex.match(/../g).join('-'),
  'Cisco dots': (hex) => hex.match(/..../g).join('.'),
};

export function makeMacs(seed) {
  const faker = seededFaker('en_US', deriveSeed(seed, 'mac'));
  const values = [];
  for (const [variant, write] of Object.entries(STYLES)) {
    for (let i = 0; i < PER_STYLE; i++) values.push({ value: write(faker.string.hexadecimal({ length: 12, casing: 'lower', prefix: '' })), variant });
  }
  return { values };
}
