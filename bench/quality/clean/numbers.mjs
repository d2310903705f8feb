// The numbers that fill text without personal data: versions, dates,
// times, durations, sizes, identifiers. Each takes a seeded faker.
import { luhnCheckDigit } from '../checksums.mjs';
import { TRAP_KINDS } from './text-builder.mjs';

const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
const DAYS = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];
const pad = (n, width = 2) => String(n).padStart(width, '0');

export const semver = (f) => `${f.number.int(30)}.${f.number.int(99)}.${f.number.int(999)}`;

// Four-part version numbers; some have a part above 255, which an IPv4
// pattern without octet ranges takes for an address.
export function fourPartVersion(f, b) {
  const parts = [f.number.int(20), f.number.int(99), f.number.int(999), f.number.int(999)];
  const text = parts.join('.');
  return parts.some((p) => p > 255) ? b.trap(TRAP_KINDS.octetOver255, text) : b.add(text);
}

export const debianVersion = (f) =>
  f.helpers.arrayElement([
    () => `${semver(f)}-${f.number.int({ min: 1, max: 9 })}`,
    () => `1:${semver(f)}-${f.number.int({ min: 1, max: 4 })}+deb12u${f.number.int({ min: 1, max: 9 })}`,
    () => `${semver(f)}+dfsg-${f.number.int({ min: 1, max: 5 })}`,
    () => `${semver(f)}~rc${f.number.int(5)}-${f.number.int({ min: 1, max: 3 })}ubuntu${f.number.int(4)}`,
  ])();

export const date = (f) => f.date.between({ from: '2015-01-01T00:00:00Z', to: '2025-12-31T00:00:00Z' });

export function dateText(f, d = date(f)) {
  const [y, m, day] = [d.getUTCFullYear(), d.getUTCMonth() + 1, d.getUTCDate()];
  return f.helpers.arrayElement([
    `${y}-${pad(m)}-${pad(day)}`,
    `${pad(day)}/${pad(m)}/${y}`,
    `${pad(m)}/${pad(day)}/${y}`,
    `${pad(day)}.${pad(m)}.${y}`,
    `${MONTHS[m - 1]} ${day}, ${y}`,
    `${y}${pad(m)}${pad(day)}`,
    d.toISOString(),
  ]);
}

export const time = (f) => `${pad(f.number.int(23))}:${pad(f.number.int(59))}:${pad(f.number.int(59))}`;

export const rfc2822 = (d) =>
  `${DAYS[d.getUTCDay()]}, ${pad(d.getUTCDate())} ${MONTHS[d.getUTCMonth()]} ${d.getUTCFullYear()} ${d.toISOString().slice(11, 19)} +0000`;

export const syslogStamp = (d) => `${MONTHS[d.getUTCMonth()]} ${String(d.getUTCDate()).padStart(2, ' ')} ${d.toISOString().slice(11, 19)}`;

export const duration = (f) =>
  f.helpers.arrayElement([
    () => `${f.number.int(5000)}ms`,
    () => `${f.number.float({ min: 0, max: 90, fractionDigits: 3 })}s`,
    () => `${f.number.int(23)}h${f.number.int(59)}m${f.number.int(59)}s`,
    () => `${f.number.int(999)}.${f.string.numeric(3)} ms`,
  ])();

export const byteCount = (f) => String(f.helpers.arrayElement([f.number.int(4096), f.number.int(1 << 20), f.number.int(2 ** 31), 1048576, 4294967296]));

export const sixDigits = (f, b) => b.trap(TRAP_KINDS.sixDigits, String(f.number.int({ min: 100000, max: 999999 })));

export const nineDigitId = (f) => String(f.number.int({ min: 100000000, max: 999999999 }));

// A sixteen-digit order number whose last digit is any but the Luhn one.
export function luhnFailing16(f, b) {
  const body = String(f.number.int({ min: 1, max: 9 })) + f.string.numeric({ length: 14, allowLeadingZeros: true });
  const valid = Number(luhnCheckDigit(body));
  const last = (valid + f.number.int({ min: 1, max: 9 })) % 10;
  return b.trap(TRAP_KINDS.luhnFailing16, body + last);
}

export const hexHash = (f, length) => f.string.hexadecimal({ length, casing: 'lower', prefix: '' });
