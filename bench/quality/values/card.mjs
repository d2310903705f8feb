// Card numbers of every major issuer, at each length it issues, with a Luhn
// check digit, written without separators, with spaces and with hyphens, in
// the grouping printed on cards of that length.
import { luhnCheckDigit } from '../checksums.mjs';
import { deriveSeed, seededFaker } from '../locales.mjs';

// Prefix ranges as [low, high] of equal length; lengths the issuer uses.
const ISSUERS = [
  { issuer: 'Visa', ranges: [['4', '4']], lengths: [13, 16, 19] },
  { issuer: 'Amex', ranges: [['34', '34'], ['37', '37']], lengths: [15] },
  { issuer: 'Diners', ranges: [['300', '305'], ['36', '36'], ['38', '39']], lengths: [14] },
  { issuer: 'Mastercard 51-55', ranges: [['51', '55']], lengths: [16] },
  { issuer: 'Mastercard 2221-2720', ranges: [['2221', '2720']], lengths: [16] },
  { issuer: 'Discover', ranges: [['6011', '6011'], ['644', '649'], ['65', '65'], ['622126', '622925']], lengths: [16, 19] },
  { issuer: 'JCB', ranges: [['3528', '3589']], lengths: [16, 19] },
  { issuer: 'UnionPay', ranges: [['62', '62']], lengths: [16, 17, 18, 19] },
  { issuer: 'Maestro', ranges: [['5018', '5018'], ['5020', '5020'], ['5038', '5038'], ['5893', '5893'], ['6304', '6304'], ['6759', '6759'], ['6761', '6763']], lengths: [12, 13, 16, 19] },
];

const GROUPS = { 12: [4, 4, 4], 13: [4, 3, 3, 3], 14: [4, 6, 4], 15: [4, 6, 5], 16: [4, 4, 4, 4], 17: [4, 4, 4, 5], 18: [4, 4, 4, 6], 19: [4, 4, 4, 4, 3] };
const SEPARATORS = [['none', ''], ['spaces', ' '], ['hyphens', '-']];
const PER_LENGTH_AND_STYLE = 8;

function grouped(digits, separator) {
  const parts = [];
  let at = 0;
  for (const size of GROUPS[digits.length]) {
    parts.push(digits.slice(at, at + size));
    at += size;
  }
  return parts.join(separator);
}

function cardNumber(faker, ranges, length) {
  const [low, high] = faker.helpers.arrayElement(ranges);
  const prefix = String(faker.number.int({ min: Number(low), max: Number(high) }));
  const body = prefix + faker.string.numeric({ length: length - 1 - prefix.length, allowLeadingZeros: true });
  return body + luhnCheckDigit(body);
}

export function makeCards(seed) {
  const faker = seededFaker('en_US', deriveSeed(seed, 'card'));
  const values = [];
  for (const { issuer, ranges, lengths } of ISSUERS) {
    for (const length of lengths) {
      for (const [style, separator] of SEPARATORS) {
        for (let i = 0; i < PER_LENGTH_AND_STYLE; i++) {
          values.push({ value: grouped(cardNumber(faker, ranges, length), separator), variant: `${issuer} ${length} ${style}` });
        }
      }
    }
  }
  return { values };
}
