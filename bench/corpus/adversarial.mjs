// Inputs that make a backtracking matcher, or a careless automaton, spend
// more than linear time: each is one long run with no white space, so every
// prefix is the same input at a smaller size.

const EMAIL_CLASS = 'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._%+-';
const URL_TAIL = '/.-~!$&()*;=:,?#[]';

function cycle(unit, bytes) {
  return unit.repeat(Math.ceil(bytes / unit.length)).slice(0, bytes);
}

export const ADVERSARIAL = {
  // E-mail class characters with no "@": every boundary starts a local part.
  'email-run': (bytes) => cycle(EMAIL_CLASS, bytes),
  'digit-run': (bytes) => cycle('8204671395', bytes),
  // A URL start whose tail never reaches a word character to end on.
  'url-punct-run': (bytes) => 'http://' + cycle(URL_TAIL, bytes - 7),
  'a-at-run': (bytes) => cycle('a@', bytes),
  'dotted-digits': (bytes) => cycle('1.', bytes),
  'word-nonword': (bytes) => cycle('a-', bytes),
  // Overlaps everywhere: each kept match ends inside another pattern's
  // first match, so detection looks again after every one of them.
  'phone-then-card': (bytes) => cycle('555-123-4567 4111 1111 1111 1111 ', bytes),
  'ssn-then-card': (bytes) => cycle('123-45-6789 4111-1111-1111-1111 ', bytes),
  // Scanned with the custom term "Ref 4111" as well, which ends inside a card.
  'term-into-card': (bytes) => cycle('Ref 4111 1111 1111 1111 2222 ', bytes),
};
