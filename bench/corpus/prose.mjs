// English prose: plain sentences, names from the pool, and about one entity
// of the six kinds every 300 bytes, with the numbers (years, amounts, times)
// that make digit patterns look at non-entities too.

import { Rng } from './random.mjs';
import { pickName } from './names.mjs';
import { anyEntity, nextEntityGap } from './entities.mjs';

const phrases = (s) => s.split('|');
const SUBJECTS = phrases('the committee|our team|the new manager|the customer|the landlord|the auditor|everyone|the board|my neighbour|the clinic|the school|the vendor');
const VERBS = phrases('reviewed|approved|rejected|discussed|postponed|signed|forwarded|updated|cancelled|questioned|summarised|archived');
const OBJECTS = phrases('the proposal|the invoice|the contract|the schedule|the report|the request|the budget|the claim|the survey|the lease|the quote|the agenda');
const TAILS = [
  'after a long meeting', 'without much discussion', 'before the deadline', 'late on Friday',
  'in the spring', 'as agreed last week', 'for the second time', 'despite the objections',
  'with a few changes', 'at short notice', 'over the phone', 'during the quarterly review',
];
const ASIDES = [
  'which surprised nobody', 'as usual', 'to be fair', 'if the minutes are right',
  'according to the notes', 'and then went home', 'much to our relief',
];

function number(rng) {
  return rng.pick([
    () => String(rng.between(1990, 2025)),
    () => `$${rng.between(1, 99)},${rng.digits(3)}.${rng.digits(2)}`,
    () => `at ${rng.between(1, 12)}:${String(rng.int(60)).padStart(2, '0')}`,
    () => `${rng.between(2, 98)}%`,
    () => `#${rng.digits(5)}`,
    () => `${rng.between(2, 40)} pages`,
  ])();
}

function plainSentence(rng, names) {
  const who = rng.chance(0.3) ? pickName(rng, names) : rng.pick(SUBJECTS);
  let s = `${who} ${rng.pick(VERBS)} ${rng.pick(OBJECTS)} ${rng.pick(TAILS)}`;
  if (rng.chance(0.35)) s += ` ${number(rng)}`;
  if (rng.chance(0.25)) s += `, ${rng.pick(ASIDES)}`;
  s = s[0].toUpperCase() + s.slice(1);
  return `${s}.`;
}

const ENTITY_FRAMES = {
  email: (n, v) => `You can write to ${n} at ${v} with any questions.`,
  phone: (n, v) => `${n} said the best number to call is ${v}, after six.`,
  ssn: (n, v) => `The form listed ${n} with social security number ${v}.`,
  card: (n, v) => `${n} paid with the card ${v} and kept the receipt.`,
  ipv4: (n, v) => `The login for ${n} came from ${v} this morning.`,
  url: (n, v) => `${n} shared the link ${v} in the thread.`,
};

function entitySentence(rng, names) {
  const name = pickName(rng, names);
  const { kind, value } = anyEntity(rng, name);
  return ENTITY_FRAMES[kind](name, value);
}

export function makeProse(seed, bytes, names) {
  const rng = new Rng(seed);
  const parts = [];
  let length = 0;
  let gap = nextEntityGap(rng);
  let sinceEntity = 0;
  let sentencesInParagraph = 0;
  while (length < bytes) {
    let s;
    if (sinceEntity >= gap) {
      s = entitySentence(rng, names);
      sinceEntity = 0;
      gap = nextEntityGap(rng);
    } else {
      s = plainSentence(rng, names);
      sinceEntity += s.length + 1;
    }
    sentencesInParagraph++;
    const end = sentencesInParagraph >= rng.between(4, 9) ? '\n\n' : ' ';
    if (end !== ' ') sentencesInParagraph = 0;
    parts.push(s, end);
    length += s.length + end.length;
  }
  return parts.join('');
}
