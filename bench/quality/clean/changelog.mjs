// Debian changelog entries: package versions with epochs and security
// suffixes, upstream four-part versions, CVE names and six-digit bug
// numbers.
import { date, debianVersion, fourPartVersion, rfc2822, sixDigits } from './numbers.mjs';

const ITEMS = [
  (f, b) => b.add(`  * ${f.hacker.phrase()}`),
  (f, b) => sixDigits(f, b.add(`  * ${f.git.commitMessage()} (Closes: #`)).add(')'),
  (f, b) => b.add(`  * Fix CVE-${f.number.int({ min: 2015, max: 2025 })}-${f.number.int({ min: 1000, max: 49999 })}: ${f.hacker.phrase()}`),
  (f, b) => fourPartVersion(f, b.add('  * New upstream release ')).add('.'),
  (f, b) => b.add(`  * Bump Standards-Version to 4.${f.number.int(7)}.${f.number.int(3)} (no changes needed).`),
  (f, b) => sixDigits(f, sixDigits(f, b.add('  * Drop patches merged upstream (LP: #')).add(', #')).add(').'),
];

export function writeChangelog(f, b, bytes) {
  const end = b.bytes + bytes;
  while (b.bytes < end) {
    const name = f.helpers.slugify(f.word.noun()).toLowerCase();
    b.add(`${name} (${debianVersion(f)}) ${f.helpers.arrayElement(['unstable', 'bookworm-security', 'trixie', 'noble'])}; urgency=${f.helpers.arrayElement(['low', 'medium', 'high'])}\n\n`);
    for (let i = f.number.int({ min: 1, max: 6 }); i > 0; i--) {
      f.helpers.arrayElement(ITEMS)(f, b);
      b.add('\n');
    }
    b.add(`\n -- Release Team  ${rfc2822(date(f))}\n\n`);
  }
}
