// The locales values are drawn from: faker's locale, the region whose
// numbering plan its phone numbers follow, and the domains people there use,
// some of them internationalised.
import { allFakers } from '@faker-js/faker';

export const LOCALES = [
  { code: 'en_US', region: 'US', tlds: ['com', 'us', 'org'], unicodeHosts: [] },
  { code: 'en_GB', region: 'GB', tlds: ['co.uk', 'org.uk', 'uk'], unicodeHosts: [] },
  { code: 'de', region: 'DE', tlds: ['de', 'at', 'ch'], unicodeHosts: ['bücher.de', 'müller-bau.de', 'straßenbahn.at'] },
  { code: 'fr', region: 'FR', tlds: ['fr', 'be'], unicodeHosts: ['exemple.fr', 'société-générale.fr', 'hôtel.be'] },
  { code: 'es', region: 'ES', tlds: ['es', 'com.es'], unicodeHosts: ['españa.es', 'compañía.es'] },
  { code: 'it', region: 'IT', tlds: ['it'], unicodeHosts: ['città.it', 'caffè.it'] },
  { code: 'nl', region: 'NL', tlds: ['nl'], unicodeHosts: ['café.nl'] },
  { code: 'pt_BR', region: 'BR', tlds: ['com.br', 'br'], unicodeHosts: ['exemplo.com.br', 'ação.br'] },
  { code: 'ja', region: 'JP', tlds: ['jp', 'co.jp', 'ne.jp'], unicodeHosts: ['例え.jp', 'ドメイン名例.jp'] },
  { code: 'zh_CN', region: 'CN', tlds: ['cn', 'com.cn'], unicodeHosts: ['例子.中国', '公司.cn'] },
  { code: 'en_IN', region: 'IN', tlds: ['in', 'co.in'], unicodeHosts: ['भारत.in'] },
  { code: 'ko', region: 'KR', tlds: ['kr', 'co.kr'], unicodeHosts: ['예시.한국', '회사.kr'] },
];

export const PHONE_REGIONS = LOCALES.map((l) => l.region);

// Dates faker draws relative to "now" (a token's iat and exp) are drawn
// relative to this instead, so a seed gives the same values on any day.
const REFERENCE_DATE = '2024-05-17T00:00:00.000Z';

// Faker's instance for a locale, reseeded: every generator starts from its
// own seed, so adding a kind or a locale leaves the others' values as they
// were.
export function seededFaker(code, seed) {
  const faker = allFakers[code];
  faker.seed(seed);
  faker.setDefaultRefDate(REFERENCE_DATE);
  return faker;
}

// A seed per (run seed, kind, locale) that differs for every combination.
export function deriveSeed(seed, ...parts) {
  let h = seed >>> 0;
  for (const part of parts.join('/')) h = (Math.imul(h ^ part.codePointAt(0), 0x01000193) + 0x9e3779b9) >>> 0;
  return h;
}
