// The kinds of value the bench plants: the generator of each, the
// `new Anonymizer` type that should find it (none for kinds it has no
// pattern for) and the createAnonymizer entity.
import { makeCards } from './card.mjs';
import { makeEmails } from './email.mjs';
import { makeIbans } from './iban.mjs';
import { makeIpv4s } from './ipv4.mjs';
import { makeIpv6s } from './ipv6.mjs';
import { makeMacs } from './mac.mjs';
import { makePhones } from './phone.mjs';
import { makeSecrets } from './secret.mjs';
import { makeSsns } from './ssn.mjs';
import { makeUrls } from './url.mjs';

export const KINDS = [
  { kind: 'email', make: makeEmails, exactType: 'email', entity: 'email' },
  { kind: 'phone', make: makePhones, exactType: 'phone', entity: 'phone' },
  { kind: 'card', make: makeCards, exactType: 'credit_card', entity: 'credit_card' },
  { kind: 'ssn', make: makeSsns, exactType: 'ssn', entity: 'ssn' },
  { kind: 'ipv4', make: makeIpv4s, exactType: 'ip_address', entity: 'ip_address' },
  { kind: 'ipv6', make: makeIpv6s, exactType: null, entity: 'ipv6' },
  { kind: 'url', make: makeUrls, exactType: 'url', entity: 'url' },
  { kind: 'iban', make: makeIbans, exactType: null, entity: 'iban' },
  { kind: 'mac', make: makeMacs, exactType: null, entity: 'mac_address' },
  { kind: 'secret', make: makeSecrets, exactType: null, entity: 'secret' },
];
