// What createAnonymizer should reach, judged next to each figure. A target
// reads the measured figures and says pass or fail; null where there is
// nothing to judge yet.

export const FULL_TARGETS = { email: 97, phone: 90, card: 99, ssn: 97, ipv4: 97, ipv6: 97, url: 97, iban: 97, mac: 97, secret: 97 };
// Entity types whose false positives must fall to a tenth of the exact
// patterns'.
export const FALSE_POSITIVE_TYPES = ['phone', 'ssn', 'creditcard', 'ipaddress'];
export const FALSE_POSITIVE_FACTOR = 0.1;
export const SPEED_RATIO = 0.7;
// Contexts in which a URL is followed by a delimiter it must stop at.
export const URL_DELIMITED_CONTEXTS = ['json', 'csv'];

export const percent = (part, whole) => (whole === 0 ? 0 : (100 * part) / whole);

export function recallVerdict(kind, tally) {
  if (!tally) return null;
  return tally.partial === 0 && percent(tally.full, tally.total) >= FULL_TARGETS[kind];
}

export const urlOverruns = (tally) => URL_DELIMITED_CONTEXTS.reduce((sum, c) => sum + (tally?.overrunByContext[c] ?? 0), 0);

export function falsePositiveVerdict(type, exactPerMib, perMib) {
  if (perMib === null || !FALSE_POSITIVE_TYPES.includes(type)) return null;
  return perMib <= exactPerMib * FALSE_POSITIVE_FACTOR;
}

export const zeroVerdict = (count) => (count === null ? null : count === 0);

export const speedVerdict = (ratio) => (ratio === null ? null : ratio >= SPEED_RATIO);
