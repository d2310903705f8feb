// System log lines: syslog stamps, host names, PIDs (some of six digits),
// kernel uptime stamps, durations, ports and byte counts.
import { byteCount, date, duration, sixDigits, syslogStamp } from './numbers.mjs';

const pid = (f, b) => (f.datatype.boolean({ probability: 0.3 }) ? sixDigits(f, b) : b.add(String(f.number.int({ min: 1, max: 99999 }))));

const MESSAGES = [
  (f, b) => b.add(`sshd[`).add(String(f.number.int({ min: 300, max: 99999 }))).add(`]: Connection closed by authenticating user root port ${f.number.int({ min: 1024, max: 65535 })} [preauth]`),
  (f, b) => b.add(`kernel: [${f.number.int(999999)}.${f.string.numeric(6)}] eth${f.number.int(3)}: Link is Up - ${f.helpers.arrayElement([100, 1000, 10000])}Mbps/Full - flow control rx/tx`),
  (f, b) => b.add(`systemd[1]: Started Session ${f.number.int(99999)} of User root.`),
  (f, b) => pid(f, b.add('CRON[')).add(`]: (root) CMD (run-parts /etc/cron.hourly)`),
  (f, b) => pid(f, b.add('nginx[')).add(`]: upstream timed out after ${duration(f)} while reading ${byteCount(f)} bytes, port ${f.number.int({ min: 1024, max: 65535 })}`),
  (f, b) => b.add(`kernel: [${f.number.int(99999)}.${f.string.numeric(6)}] sd ${f.number.int(9)}:0:0:0: [sda] ${f.number.int({ min: 10 ** 8, max: 10 ** 10 })} 512-byte logical blocks`),
  (f, b) => pid(f, b.add('postgres[')).add(`]: LOG:  checkpoint complete: wrote ${f.number.int(9999)} buffers (${f.number.float({ max: 100, fractionDigits: 1 })}%); write=${duration(f)}, sync=${duration(f)}`),
  (f, b) => pid(f, b.add('dockerd[')).add(`]: level=info msg="container ${f.string.hexadecimal({ length: 12, casing: 'lower', prefix: '' })} exited" exitCode=${f.number.int(255)} took=${duration(f)}`),
  (f, b) => b.add(`systemd[1]: ${f.word.noun()}.service: Consumed ${duration(f)} CPU time, ${f.number.int(999)}.${f.number.int(9)}M memory peak.`),
  (f, b) => pid(f, b.add('rsyslogd[')).add(`]: imjournal: ${f.number.int(99999)} messages lost due to rate-limiting (${f.number.int(20000)} allowed within ${f.number.int(600)} seconds)`),
];

export function writeSyslog(f, b, bytes) {
  const end = b.bytes + bytes;
  while (b.bytes < end) {
    b.add(`${syslogStamp(date(f))} ${f.helpers.arrayElement(['web', 'db', 'cache', 'build'])}-${String(f.number.int(40)).padStart(2, '0')} `);
    f.helpers.arrayElement(MESSAGES)(f, b);
    b.add('\n');
  }
}
