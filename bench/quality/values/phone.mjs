// Phone numbers as faker writes them in each locale (national, "human" and
// E.164 styles), and each national one again in the international form
// people write: +CC, a space, the national number without its trunk 0.
// libphonenumber-js only judges which of them exist in their region's
// numbering plan; the rest are counted, then set aside.
import { parsePhoneNumberFromString } from 'libphonenumber-js/max';

import { LOCALES, deriveSeed, seededFaker } from '../locales.mjs';

const CALLING_CODES = { US: '1', GB: '44', DE: '49', FR: '33', ES: '34', IT: '39', NL: '31', BR: '55', JP: '81', CN: '86', IN: '91', KR: '82' };
// Italy keeps the leading 0 of a fixed-line number after +39.
const KEEPS_TRUNK_ZERO = new Set(['IT']);
const STYLES = ['national', 'human', 'international'];
const WANTED_PER_LOCALE = 40;
const ATTEMPTS_PER_LOCALE = 800;

function international(national, region) {
  let rest = national.replace(/[()]/g, '').trim();
  if (region === 'US') rest = rest.replace(/^1[-. ]/, '');
  else if (!KEEPS_TRUNK_ZERO.has(region)) rest = rest.replace(/^0/, '');
  return `+${CALLING_CODES[region]} ${rest}`;
}

// Valid alone is not enough: faker writes some numbers that parse as
// another country's ("(00644) 4103438" is New Zealand's, dialled from
// Germany) or keep a trunk 0 after the calling code ("+490734737127"),
// which the plan's international form drops.
function validInPlan(value, region) {
  const parsed = parsePhoneNumberFromString(value, region);
  if (!parsed?.isValid() || parsed.countryCallingCode !== CALLING_CODES[region]) return false;
  return !value.startsWith('+') || value.replace(/\D/g, '') === parsed.countryCallingCode + parsed.nationalNumber;
}

export function makePhones(seed) {
  const values = [];
  const rejected = [];
  for (const { code, region } of LOCALES) {
    const faker = seededFaker(code, deriveSeed(seed, 'phone', code));
    let kept = 0;
    for (let i = 0; i < ATTEMPTS_PER_LOCALE && kept < WANTED_PER_LOCALE; i++) {
      const style = STYLES[i % STYLES.length];
      // Extensions (" x123") are left out: they are a separate question.
      const written = faker.phone.number({ style }).replace(/\s*x\d+$/, '');
      const forms = [{ value: written, variant: style }];
      if (!written.startsWith('+')) forms.push({ value: international(written, region), variant: `${style} as +${CALLING_CODES[region]}` });
      for (const form of forms) {
        const valid = validInPlan(form.value, region);
        (valid ? values : rejected).push({ ...form, locale: code });
        if (valid) kept++;
      }
    }
  }
  return { values, rejected };
}
