// Git history as `git log` and `git log --oneline` print it, without the
// author lines: commit hashes, dates, subjects and change ids.
import { date, hexHash } from './numbers.mjs';

const DAYS = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];
const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

function gitDate(f) {
  const d = date(f);
  const zone = f.helpers.arrayElement(['+0000', '+0200', '-0700', '+0530', '+0900']);
  return `${DAYS[d.getUTCDay()]} ${MONTHS[d.getUTCMonth()]} ${d.getUTCDate()} ${d.toISOString().slice(11, 19)} ${d.getUTCFullYear()} ${zone}`;
}

export function writeGitLog(f, b, bytes) {
  const end = b.bytes + bytes;
  while (b.bytes < end) {
    if (f.datatype.boolean({ probability: 0.4 })) {
      for (let i = 0; i < 10; i++) b.add(`${hexHash(f, f.helpers.arrayElement([7, 8, 10, 12]))} ${f.git.commitMessage()}\n`);
      continue;
    }
    b.add(`commit ${hexHash(f, 40)}\n`);
    if (f.datatype.boolean({ probability: 0.2 })) b.add(`Merge: ${hexHash(f, 7)} ${hexHash(f, 7)}\n`);
    b.add(`Date:   ${gitDate(f)}\n\n    ${f.git.commitMessage()}\n\n    ${f.hacker.phrase()}\n\n    Change-Id: I${hexHash(f, 40)}\n\n`);
  }
}
