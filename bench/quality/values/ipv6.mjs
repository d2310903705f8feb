// IPv6 addresses in the forms they are written: full, compressed, with an
// embedded IPv4 address, and link-local with a zone.
import { deriveSeed, seededFaker } from '../locales.mjs';

const PER_FORM = 60;

// Eight 16-bit groups with a run of zeros somewhere, as real prefixes have.
function groups(faker, first) {
  const g = [first, ...Array.from({ length: 7 }, () => faker.number.int(0xffff))];
  const runStart = faker.number.int({ min: 1, max: 6 });
  const runLength = faker.number.int({ min: 2, max: 8 - runStart });
  for (let i = runStart; i < runStart + runLength; i++) g[i] = 0;
  return g;
}

const full = (g) => g.map((n) => n.toString(16).padStart(4, '0')).join(':');

// RFC 5952: the longest run of two or more zero groups becomes "::".
function compressed(g) {
  let best = { at: -1, length: 1 };
  for (let i = 0; i < g.length; ) {
    if (g[i] !== 0) {
      i++;
      continue;
    }
    let j = i;
    while (j < g.length && g[j] === 0) j++;
    if (j - i > best.length) best = { at: i, length: j - i };
    i = j;
  }
  const hex = g.map((n) => n.toString(16));
  if (best.at < 0) return hex.join(':');
  return `${hex.slice(0, best.at).join(':')}::${hex.slice(best.at + best.length).join(':')}`;
}

export function makeIpv6s(seed) {
  const faker = seededFaker('en_US', deriveSeed(seed, 'ipv6'));
  const v4 = () => [faker.number.int({ min: 1, max: 223 }), faker.number.int(255), faker.number.int(255), faker.number.int({ min: 1, max: 254 })].join('.');
  const globalFirst = () => faker.helpers.arrayElement([0x2001, 0x2a00, 0x2600, 0x2c0f, 0x2406]);
  const FORMS = {
    full: () => full(groups(faker, globalFirst())),
    'full upper case': () => full(groups(faker, globalFirst())).toUpperCase(),
    compressed: () => compressed(groups(faker, globalFirst())),
    'IPv4-mapped': () => `::ffff:${v4()}`,
    'IPv4 embedded': () => `${faker.helpers.arrayElement(['64:ff9b::', '2001:db8:122:344::'])}${v4()}`,
    'link-local with zone': () => {
      const g = groups(faker, 0xfe80).map((n, i) => (i > 0 && i < 4 ? 0 : n));
      return `${compressed(g)}%${faker.helpers.arrayElement(['eth0', 'en0', 'wlan0', '3', 'enp0s31f6'])}`;
    },
  };
  const values = [];
  for (const [variant, make] of Object.entries(FORMS)) {
    for (let i = 0; i < PER_FORM; i++) values.push({ value: make(), variant });
  }
  return { values };
}
