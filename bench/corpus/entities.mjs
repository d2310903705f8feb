// Values of the six built-in kinds, in the shapes people write them.

const DOMAINS = ['example.com', 'mail.example.org', 'corp.example.net', 'example.co.uk', 'uni.example.edu', 'example.io'];
const PATHS = ['account', 'orders', 'help', 'docs/start', 'blog/2023/notes', 'share', 'api/v2/items', 'profile'];

export function email(rng, name) {
  const [first, last] = (name ?? 'alex morgan').toLowerCase().split(' ');
  const local = rng.pick([`${first}.${last}`, `${first}${rng.digits(2)}`, `${first[0]}${last}`, `${first}+news`, `${last}_${first}`]);
  return `${local}@${rng.pick(DOMAINS)}`;
}

export function phone(rng) {
  const [a, b, c] = [rng.digits(3), rng.digits(3), rng.digits(4)];
  return rng.pick([`${a}-${b}-${c}`, `${a}.${b}.${c}`, `${a}${b}${c}`, `(${a}) ${b}-${c}`, `+1 ${a}-${b}-${c}`]);
}

export function ssn(rng) {
  const [a, b, c] = [rng.digits(3), rng.digits(2), rng.digits(4)];
  return rng.chance(0.7) ? `${a}-${b}-${c}` : `${a}${b}${c}`;
}

export function card(rng) {
  const groups = ['4' + rng.digits(3), rng.digits(4), rng.digits(4), rng.digits(4)];
  return groups.join(rng.pick([' ', '-', '']));
}

export function ipv4(rng) {
  return [rng.int(256), rng.int(256), rng.int(256), rng.int(256)].join('.');
}

export function url(rng) {
  const host = rng.pick(['www.', 'shop.', '', 'portal.']) + rng.pick(DOMAINS);
  const query = rng.chance(0.4) ? `?id=${rng.int(100000)}&ref=mail` : '';
  return `${rng.pick(['https', 'https', 'http'])}://${host}/${rng.pick(PATHS)}${query}`;
}

export const ENTITY_MAKERS = { email, phone, ssn, card, ipv4, url };

// E-mail and URLs are the most common in real text, card numbers the rarest.
const WEIGHTED = ['email', 'email', 'email', 'url', 'url', 'phone', 'phone', 'ipv4', 'ssn', 'card'];

export function anyEntity(rng, name) {
  const kind = rng.pick(WEIGHTED);
  return { kind, value: ENTITY_MAKERS[kind](rng, name) };
}

// Plain text between entities: at least 50 to 350 bytes, whole sentences;
// with the entity's own sentence that makes about one entity every 300 bytes.
export function nextEntityGap(rng) {
  return rng.between(50, 350);
}
