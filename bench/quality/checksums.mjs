// Check digits that make generated values real: Luhn for card numbers,
// ISO 7064 mod 97-10 for IBANs.

export function luhnValid(digits) {
  let sum = 0;
  for (let i = 0; i < digits.length; i++) {
    let d = digits.charCodeAt(digits.length - 1 - i) - 48;
    if (i % 2 === 1) {
      d *= 2;
      if (d > 9) d -= 9;
    }
    sum += d;
  }
  return sum % 10 === 0;
}

// The digit that, appended to `body`, makes it pass Luhn.
export function luhnCheckDigit(body) {
  for (let d = 0; d <= 9; d++) if (luhnValid(body + d)) return String(d);
  throw new Error('unreachable: one of ten digits always completes a Luhn sum');
}

// Letters count as 10..35; the remainder is taken piecewise so no number
// outgrows a double.
function mod97(text) {
  let rest = 0;
  for (const ch of text.toUpperCase()) {
    const n = ch >= 'A' && ch <= 'Z' ? String(ch.charCodeAt(0) - 55) : ch;
    for (const digit of n) rest = (rest * 10 + (digit.charCodeAt(0) - 48)) % 97;
  }
  return rest;
}

export function ibanValid(iban) {
  const compact = iban.replace(/ /g, '');
  return mod97(compact.slice(4) + compact.slice(0, 4)) === 1;
}

export function ibanCheckDigits(country, bban) {
  return String(98 - mod97(bban + country + '00')).padStart(2, '0');
}
