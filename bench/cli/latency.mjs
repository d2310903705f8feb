// The time from writing a line to a line-buffered `textveil mask` to reading
// its masked line back, for a child process fed one line per interval, as a
// log shipper feeds it. Returns the times in milliseconds, one per line.

import { spawn } from 'node:child_process';
import { performance } from 'node:perf_hooks';

const LOG_LINE = (i) => `2024-05-17T10:00:${String(i % 60).padStart(2, '0')}Z WARN login failed for user=ann.lee${i}@example.com from 203.0.113.${i % 250}`;
const JSON_LINE = (i) => JSON.stringify({ time: `2024-05-17T10:00:${String(i % 60).padStart(2, '0')}Z`, msg: `login failed for ann.lee${i}@example.com`, ip: `203.0.113.${i % 250}` });

export async function measureLatency({ cli, args, lines, intervalMs, json, cpus }) {
  const command = cpus ? 'taskset' : process.execPath;
  const commandArgs = cpus ? ['-c', cpus, process.execPath, cli, ...args] : [cli, ...args];
  const child = spawn(command, commandArgs, { stdio: ['pipe', 'pipe', 'inherit'] });
  child.stdout.setEncoding('utf8');
  let buffered = '';
  let waiting = null;
  child.stdout.on('data', (piece) => {
    buffered += piece;
    if (waiting && buffered.includes('\n')) {
      const at = performance.now();
      const line = buffered.slice(0, buffered.indexOf('\n'));
      buffered = buffered.slice(buffered.indexOf('\n') + 1);
      const { resolve } = waiting;
      waiting = null;
      resolve({ at, line });
    }
  });
  const times = [];
  for (let i = 0; i < lines; i++) {
    await new Promise((resolve) => setTimeout(resolve, intervalMs));
    const back = new Promise((resolve) => {
      waiting = { resolve };
    });
    const sent = performance.now();
    child.stdin.write(`${json ? JSON_LINE(i) : LOG_LINE(i)}\n`);
    const { at, line } = await back;
    if (line.includes('@example.com')) throw new Error('a line came back unmasked');
    times.push(at - sent);
  }
  child.stdin.end();
  await new Promise((resolve) => child.on('close', resolve));
  return times;
}
