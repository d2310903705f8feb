// IPv4 addresses across public and private ranges, and with the 0 and 255
// octets that careless octet patterns miss.
import { deriveSeed, seededFaker } from '../locales.mjs';

const PER_FORM = 60;

export function makeIpv4s(seed) {
  const faker = seededFaker('en_US', deriveSeed(seed, 'ipv4'));
  const octet = () => faker.number.int(255);
  const FORMS = {
    public: () => [faker.number.int({ min: 1, max: 223 }), octet(), octet(), octet()],
    'private 10/8': () => [10, octet(), octet(), faker.number.int({ min: 1, max: 254 })],
    'private 192.168/16': () => [192, 168, faker.number.int(20), faker.number.int({ min: 1, max: 254 })],
    'private 172.16/12': () => [172, faker.number.int({ min: 16, max: 31 }), octet(), octet()],
    'with 0 and 255': () => [faker.number.int({ min: 1, max: 223 }), 0, 255, faker.number.int({ min: 0, max: 255 })],
  };
  const values = [];
  for (const [variant, make] of Object.entries(FORMS)) {
    for (let i = 0; i < PER_FORM; i++) values.push({ value: make().join('.'), variant });
  }
  return { values };
}
