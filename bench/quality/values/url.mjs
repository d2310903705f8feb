// URLs on each locale's domains: bare hosts, paths, queries, fragments,
// ports, Wikipedia titles with a parenthesised qualifier, internationalised
// hosts, and addresses written from "www." without a scheme.
import { LOCALES, deriveSeed, seededFaker } from '../locales.mjs';

const WIKIPEDIA = {
  en_US: ['en', 'disambiguation'], en_GB: ['en', 'film'], de: ['de', 'Begriffsklärung'], fr: ['fr', 'homonymie'],
  es: ['es', 'desambiguación'], it: ['it', 'disambigua'], nl: ['nl', 'doorverwijspagina'], pt_BR: ['pt', 'desambiguação'],
  ja: ['ja', '曖昧さ回避'], zh_CN: ['zh', '消歧义'], en_IN: ['en', 'city'], ko: ['ko', '동음이의'],
};
const PER_FORM = 4;

export function makeUrls(seed) {
  const values = [];
  for (const { code, tlds, unicodeHosts } of LOCALES) {
    const faker = seededFaker(code, deriveSeed(seed, 'url', code));
    const host = () => `${faker.helpers.arrayElement(['', 'www.', 'shop.', 'portal.'])}${faker.internet.domainWord()}.${faker.helpers.arrayElement(tlds)}`;
    const scheme = () => faker.helpers.arrayElement(['https', 'https', 'http']);
    // Slugs of the locale's words; words slugify cannot spell (Chinese,
    // Korean) stay as they are, as such paths are written.
    const segment = () => {
      const word = faker.word.noun();
      return faker.helpers.slugify(word).toLowerCase() || word.replace(/\s+/g, '-');
    };
    const path = () => Array.from({ length: faker.number.int({ min: 1, max: 3 }) }, segment).join('/');
    const [language, qualifier] = WIKIPEDIA[code];
    const FORMS = {
      host: () => `${scheme()}://${host()}`,
      'host and slash': () => `${scheme()}://${host()}/`,
      path: () => `${scheme()}://${host()}/${path()}`,
      query: () => `${scheme()}://${host()}/${path()}?id=${faker.number.int(99999)}&lang=${language}&ref=${segment()}`,
      fragment: () => `${scheme()}://${host()}/${path()}#${segment()}-${faker.number.int(9)}`,
      port: () => `${scheme()}://${host()}:${faker.helpers.arrayElement([8080, 8443, 3000])}/${path()}`,
      wikipedia: () => `https://${language}.wikipedia.org/wiki/${faker.location.city().replace(/ /g, '_')}_(${qualifier})`,
      'bare www': () => `www.${faker.internet.domainWord()}.${faker.helpers.arrayElement(tlds)}/${path()}`,
    };
    if (unicodeHosts.length > 0) FORMS['unicode host'] = () => `https://${faker.helpers.arrayElement(unicodeHosts)}/${path()}`;
    for (const [variant, make] of Object.entries(FORMS)) {
      for (let i = 0; i < PER_FORM; i++) values.push({ value: make(), variant, locale: code });
    }
  }
  return { values };
}
