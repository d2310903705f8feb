// Values of each built-in label: one realistic value for the tables, and
// any number of distinct ones, so that one call draws that many
// placeholders of the label. Every generated value must be one the
// detectors find; drawPlaceholders checks that they all were.

const pad = (n, width) => String(n).padStart(width, '0');
const hex2 = (n) => (n & 255).toString(16).toUpperCase().padStart(2, '0');

function luhnCompleted(digits) {
  let sum = 0;
  for (let i = 0; i < digits.length; i++) {
    let d = Number(digits[digits.length - 1 - i]);
    if (i % 2 === 0) d *= 2;
    sum += d > 9 ? d - 9 : d;
  }
  return digits + String((10 - (sum % 10)) % 10);
}

function germanIban(bban) {
  const rearranged = `${bban}DE00`.replace(/[A-Z]/g, (c) => String(c.charCodeAt(0) - 55));
  const check = pad(98 - Number(BigInt(rearranged) % 97n), 2);
  return `DE${check}${bban}`.replace(/(.{4})/g, '$1 ').trim();
}

// label: [recognizer, realistic value, i => the i-th distinct value]
export const LABEL_VALUES = {
  EMAIL: ['email', 'maria.gonzalez@example.com', (i) => `user${i}@example.com`],
  PHONE: ['phone', '+1 (415) 555-0132', (i) => `+1 415 555 ${pad(i, 4)}`],
  CREDIT_CARD: ['credit_card', '4111 1111 1111 1111', (i) => luhnCompleted(`4539${pad(i, 11)}`).replace(/(\d{4})(?=\d)/g, '$1 ')],
  SSN: ['ssn', '123-45-6789', (i) => `${123 + (i % 500)}-${pad(1 + (i % 98), 2)}-${pad(1000 + i, 4)}`],
  IP_ADDRESS: ['ip_address', '192.168.1.42', (i) => `10.${(i >> 16) & 255}.${(i >> 8) & 255}.${i & 255}`],
  URL: ['url', 'https://portal.example.com/account/settings?tab=billing', (i) => `https://shop.example.com/orders/${i}`],
  IBAN: ['iban', 'DE89 3704 0044 0532 0130 00', (i) => germanIban(`37040044${pad(i, 10)}`)],
  MAC_ADDRESS: ['mac_address', '00:1A:2B:3C:4D:5E', (i) => `02:1A:2B:${hex2(i >> 16)}:${hex2(i >> 8)}:${hex2(i)}`],
  IPV6: ['ipv6', '2001:db8::8a2e:370:7334', (i) => `2001:db8::${(i + 1).toString(16)}:7334`],
  SECRET: ['secret', 'AKIAIOSFODNN7EXAMPLE', (i) => `AKIA${i.toString(36).toUpperCase().padStart(16, '0')}`],
};

// The placeholders of `count` distinct values of `label`, masked in one
// call, in the order of the values.
export function drawPlaceholders(anonymizer, label, count) {
  const make = LABEL_VALUES[label][2];
  const values = Array.from({ length: count }, (_, i) => make(i));
  const { mapping, entities } = anonymizer.anonymize(values.join(' ;\n'));
  const byValue = new Map(Object.entries(mapping).map(([placeholder, value]) => [value, placeholder]));
  const placeholders = values.map((value) => byValue.get(value));
  const missed = values.filter((_, i) => !placeholders[i]?.startsWith(`${label}_`));
  if (missed.length > 0 || entities.length !== count) {
    throw new Error(`${label}: ${missed.length} of ${count} generated values were not masked as ${label} (first: ${missed[0]})`);
  }
  if (new Set(placeholders).size !== count) throw new Error(`${label}: the generated values are not all distinct`);
  return placeholders;
}
