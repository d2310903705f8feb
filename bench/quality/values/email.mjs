// E-mail addresses: faker's for each locale, a few with the special
// characters RFC 5322 allows in a local part, and addresses built from the
// locale's own names and internationalised domains
// (Clémentine.Thomas@exemple.fr).
import { LOCALES, deriveSeed, seededFaker } from '../locales.mjs';

const FAKER_PER_LOCALE = 20;
const SPECIAL_PER_LOCALE = 2;
const UNICODE_PER_LOCALE = 8;

// Names as they may stand in a local part: no spaces or apostrophes.
const localPart = (name) => name.replace(/[\s'’]+/g, '');

export function makeEmails(seed) {
  const values = [];
  for (const { code, tlds, unicodeHosts } of LOCALES) {
    const faker = seededFaker(code, deriveSeed(seed, 'email', code));
    for (let i = 0; i < FAKER_PER_LOCALE; i++) values.push({ value: faker.internet.email(), variant: 'faker', locale: code });
    for (let i = 0; i < SPECIAL_PER_LOCALE; i++) {
      values.push({ value: faker.internet.email({ allowSpecialCharacters: true }), variant: 'special characters', locale: code });
    }
    for (let i = 0; i < UNICODE_PER_LOCALE; i++) {
      const first = localPart(faker.person.firstName());
      const last = localPart(faker.person.lastName());
      const host = unicodeHosts.length > 0 && i % 2 === 0 ? faker.helpers.arrayElement(unicodeHosts) : `${faker.internet.domainWord()}.${faker.helpers.arrayElement(tlds)}`;
      const local = faker.helpers.arrayElement([`${first}.${last}`, `${first}${last}`, `${first}_${last}${faker.number.int(99)}`]);
      values.push({ value: `${local}@${host}`, variant: 'local names', locale: code });
    }
  }
  return { values };
}
