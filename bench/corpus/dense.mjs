// Value-dense text: short lines, nearly each with a fresh phone, card,
// SSN or IPv4 address, and an order number that is not one. About 30,000
// distinct values a MiB: the input where masking's and restoring's costs
// per value show.

import { Rng } from './random.mjs';
import { card, ipv4, phone, ssn } from './entities.mjs';

function line(rng) {
  switch (rng.int(4)) {
    case 0:
      return `call ${phone(rng)} about order ${rng.digits(6)}`;
    case 1:
      return `card ${card(rng)} charged ${rng.int(1000)}.${rng.digits(2)}`;
    case 2:
      return `ssn ${ssn(rng)} on file, ref ${rng.digits(5)}`;
    default:
      return `host ${ipv4(rng)} port ${rng.between(1024, 65535)}`;
  }
}

export function makeDense(seed, bytes) {
  const rng = new Rng(seed);
  const parts = [];
  let length = 0;
  while (length < bytes) {
    const l = line(rng) + '\n';
    parts.push(l);
    length += l.length;
  }
  return parts.join('');
}
