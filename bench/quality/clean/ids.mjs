// Records of synthetic identifiers: six-digit tickets, nine-digit record
// ids, sixteen-digit order numbers that fail Luhn, UUIDs, build numbers,
// times and dates in several formats.
import { dateText, luhnFailing16, nineDigitId, sixDigits, time } from './numbers.mjs';

const LINES = [
  (f, b) => sixDigits(f, b.add('Ticket ')).add(` reopened at ${time(f)} on ${dateText(f)}`),
  (f, b) => b.add(`record ${nineDigitId(f)} archived on ${dateText(f)}`),
  (f, b) => luhnFailing16(f, b.add('order ')).add(` shipped ${dateText(f)} ${time(f)}`),
  (f, b) => b.add(`request_id=${f.string.uuid()} elapsed=${f.number.int(9999)}ms`),
  (f, b) => b.add(`build ${dateText(f).replace(/\D/g, '').slice(0, 8)}.${f.number.int(40)} finished at ${time(f)}`),
  (f, b) => sixDigits(f, b.add(`INV-${f.number.int({ min: 2015, max: 2025 })}-`)).add(` due ${dateText(f)}`),
  (f, b) => sixDigits(f, b.add(`job #`)).add(` queued, position ${f.number.int(500)}, eta ${time(f)}`),
  (f, b) => b.add(`batch ${f.string.alphanumeric({ length: 10, casing: 'upper' })} rows=${f.number.int(10 ** 7)} date=${dateText(f)}`),
];

export function writeIds(f, b, bytes) {
  const end = b.bytes + bytes;
  while (b.bytes < end) {
    f.helpers.arrayElement(LINES)(f, b);
    b.add('\n');
  }
}
