// IBANs of fifteen countries with their registered BBAN layouts and valid
// mod 97 check digits (the national check digits inside some BBANs are not
// computed), in print form (groups of four) and run together.
import { ibanCheckDigits } from '../checksums.mjs';
import { deriveSeed, seededFaker } from '../locales.mjs';

// n: digits, a: upper-case letters, c: either; as in the IBAN registry.
const LAYOUTS = {
  DE: '18n', GB: '4a14n', FR: '10n11c2n', ES: '20n', IT: '1a10n12c', NL: '4a10n', BE: '12n', CH: '5n12c',
  AT: '16n', PL: '24n', SE: '20n', NO: '11n', DK: '14n', PT: '21n', IE: '4a14n',
};
const PER_COUNTRY_AND_STYLE = 10;
const LETTERS = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ';

function bban(faker, layout) {
  let out = '';
  for (const [, count, kind] of layout.matchAll(/(\d+)([nac])/g)) {
    const pool = kind === 'n' ? '0123456789' : kind === 'a' ? LETTERS : `0123456789${LETTERS}`;
    out += faker.string.fromCharacters(pool, Number(count));
  }
  return out;
}

export function makeIbans(seed) {
  const faker = seededFaker('en_US', deriveSeed(seed, 'iban'));
  const values = [];
  for (const [country, layout] of Object.entries(LAYOUTS)) {
    for (const style of ['print', 'compact']) {
      for (let i = 0; i < PER_COUNTRY_AND_STYLE; i++) {
        const b = bban(faker, layout);
        const iban = `${country}${ibanCheckDigits(country, b)}${b}`;
        values.push({ value: style === 'print' ? iban.replace(/(.{4})(?=.)/g, '$1 ') : iban, variant: `${country} ${style}` });
      }
    }
  }
  return { values };
}
