// Credentials in the published formats of their issuers: a few of each
// prefix, plus JSON Web Tokens and PEM private key blocks.
import { deriveSeed, seededFaker } from '../locales.mjs';

const PER_FORMAT = 5;
const UPPER = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ';
const ALNUM = `${UPPER}abcdefghijklmnopqrstuvwxyz0123456789`;
const URL_SAFE = `${ALNUM}-_`;
const BASE64 = `${ALNUM}+/`;

function formats(faker) {
  const from = (pool, n) => faker.string.fromCharacters(pool, n);
  const digits = (n) => faker.string.numeric({ length: n, allowLeadingZeros: false });
  return {
    'AWS access key AKIA': () => `AKIA${from(`${UPPER}234567`, 16)}`,
    'GitHub ghp_': () => `ghp_${from(ALNUM, 36)}`,
    'GitHub gho_': () => `gho_${from(ALNUM, 36)}`,
    'GitHub github_pat_': () => `github_pat_${from(ALNUM, 22)}_${from(ALNUM, 59)}`,
    'GitLab glpat-': () => `glpat-${from(URL_SAFE, 20)}`,
    'Stripe sk_live_': () => `sk_live_${from(ALNUM, faker.helpers.arrayElement([24, 99]))}`,
    'Slack xoxb-': () => `xoxb-${digits(12)}-${digits(13)}-${from(ALNUM, 24)}`,
    'Google AIza': () => `AIza${from(URL_SAFE, 35)}`,
    'OpenAI sk-proj-': () => `sk-proj-${from(URL_SAFE, 74)}T3BlbkFJ${from(URL_SAFE, 74)}`,
    'npm npm_': () => `npm_${from(ALNUM, 36)}`,
    'SendGrid SG.': () => `SG.${from(URL_SAFE, 22)}.${from(URL_SAFE, 43)}`,
    JWT: () => faker.internet.jwt(),
    'PEM private key': () => {
      const kind = faker.helpers.arrayElement(['PRIVATE KEY', 'RSA PRIVATE KEY', 'EC PRIVATE KEY', 'OPENSSH PRIVATE KEY']);
      const lines = Array.from({ length: faker.number.int({ min: 4, max: 12 }) }, () => from(BASE64, 64));
      lines.push(`${from(BASE64, faker.number.int({ min: 8, max: 60 }))}==`);
      return `-----BEGIN ${kind}-----\n${lines.join('\n')}\n-----END ${kind}-----`;
    },
  };
}

export function makeSecrets(seed) {
  const faker = seededFaker('en_US', deriveSeed(seed, 'secret'));
  const values = [];
  for (const [variant, make] of Object.entries(formats(faker))) {
    for (let i = 0; i < PER_FORMAT; i++) values.push({ value: make(), variant });
  }
  return { values };
}
