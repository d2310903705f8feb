// Text with no personal data in it, of several kinds, from a seeded faker:
// whatever a constructor finds here is a false positive. Lock files hold
// registry addresses, so only number types are judged there.
import { deriveSeed, seededFaker } from '../locales.mjs';
import { writeChangelog } from './changelog.mjs';
import { writeCode } from './code.mjs';
import { writeGitLog } from './gitlog.mjs';
import { writeIds } from './ids.mjs';
import { writeLockfile } from './lockfile.mjs';
import { writeSyslog } from './syslog.mjs';
import { TextBuilder } from './text-builder.mjs';

const MIB = 1 << 20;
export const NUMBER_TYPES = new Set(['phone', 'ssn', 'creditcard', 'ipaddress', 'ipv6', 'macaddress', 'iban']);

const SEGMENTS = [
  { segment: 'source code', write: writeCode, mib: 1 },
  { segment: 'lock files', write: writeLockfile, mib: 0.75, judged: NUMBER_TYPES },
  { segment: 'system logs', write: writeSyslog, mib: 0.75 },
  { segment: 'Debian changelogs', write: writeChangelog, mib: 0.5 },
  { segment: 'git logs', write: writeGitLog, mib: 0.5 },
  { segment: 'identifiers and dates', write: writeIds, mib: 0.75 },
];

export function makeCleanCorpus(seed) {
  return SEGMENTS.map(({ segment, write, mib, judged = null }) => {
    const b = new TextBuilder();
    write(seededFaker('en_US', deriveSeed(seed, 'clean', segment)), b, mib * MIB);
    return { segment, text: b.text(), bytes: b.bytes, traps: b.traps, judged };
  });
}
