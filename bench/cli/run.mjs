#!/usr/bin/env node
// `npm run bench:cli`: the command-line tool as a pipe and on a large log.
//
//   npm run bench:cli [-- --lines N] [-- --interval MS] [-- --size MB] [-- --runs N] [-- --quick]
//
// (a) --line-buffered latency: a child fed one line per interval (20 lines,
//     1 s apart by default), the time from writing a line to reading its
//     masked line, as text and with --json.
// (b) throughput on a generated log of --size MB (50 by default): the
//     chunked mode against --line-buffered, one job pinned to one core
//     (taskset -c 2), and --jobs 4 pinned to four (taskset -c 2-5), each
//     run --runs times (3) in turns, the median taken. Peak memory from
//     /usr/bin/time where it exists. Nothing is asserted: figures only.

import fs from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

import { makeLogFile } from './make-log.mjs';
import { measureLatency } from './latency.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repoRoot = path.resolve(here, '../..');
const cli = path.join(repoRoot, 'bin/textveil.js');
const workDir = path.join(repoRoot, 'build/bench/cli');

function parseOptions(argv) {
  const options = { lines: 20, interval: 1000, size: 50, runs: 3 };
  for (let i = 0; i < argv.length; i++) {
    const name = argv[i].replace(/^--/, '');
    if (name === 'quick') Object.assign(options, { lines: 5, interval: 200, size: 8, runs: 1 });
    else if (name in options && i + 1 < argv.length) options[name] = Number(argv[++i]);
    else throw new Error(`unknown option ${argv[i]}; options: --lines N --interval MS --size MB --runs N --quick`);
  }
  return options;
}

const hasTaskset = spawnSync('taskset', ['-c', '0', 'true']).status === 0;
const hasTime = fs.existsSync('/usr/bin/time');

// One run of the tool on `input`, output to /dev/null: seconds and peak KB.
function timeRun({ args, input, cpus }) {
  const mapping = path.join(workDir, 'bench.map');
  fs.rmSync(mapping, { force: true });
  let command = [process.execPath, cli, 'mask', '-q', '-m', mapping, ...args, input];
  if (hasTaskset) command = ['taskset', '-c', cpus, ...command];
  if (hasTime) command = ['/usr/bin/time', '-f', '%e %M', ...command];
  const out = fs.openSync('/dev/null', 'w');
  const started = process.hrtime.bigint();
  const result = spawnSync(command[0], command.slice(1), { stdio: ['ignore', out, 'pipe'] });
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  fs.closeSync(out);
  fs.rmSync(mapping, { force: true });
  if (result.status !== 0) throw new Error(`textveil ${args.join(' ')} failed: ${result.stderr}`);
  const peakKb = hasTime ? Number(String(result.stderr).trim().split('\n').at(-1).split(' ')[1]) : NaN;
  return { seconds, peakKb };
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

function printTable(header, rows) {
  const widths = header.map((h, i) => Math.max(h.length, ...rows.map((r) => String(r[i]).length)));
  const line = (cells) => `| ${cells.map((c, i) => String(c).padEnd(widths[i])).join(' | ')} |`;
  console.log(line(header));
  console.log(`|${widths.map((w) => '-'.repeat(w + 2)).join('|')}|`);
  for (const row of rows) console.log(line(row));
  console.log();
}

async function main() {
  const options = parseOptions(process.argv.slice(2));
  fs.mkdirSync(workDir, { recursive: true });
  console.log(`textveil ${JSON.parse(fs.readFileSync(path.join(repoRoot, 'package.json'), 'utf8')).version}, Node ${process.version}` +
    `${hasTaskset ? '' : ' (no taskset: runs are not pinned)'}\n`);

  const latencyRows = [];
  for (const [name, args, json] of [['--line-buffered', ['mask', '--line-buffered'], false], ['--line-buffered --json', ['mask', '--line-buffered', '--json'], true]]) {
    const times = await measureLatency({ cli, args, lines: options.lines, intervalMs: options.interval, json, cpus: hasTaskset ? '2' : null });
    latencyRows.push([name, times.length, median(times).toFixed(2), Math.max(...times).toFixed(2)]);
  }
  console.log(`Latency: ${options.lines} lines, ${options.interval} ms apart, write to masked line read (ms)\n`);
  printTable(['mode', 'lines', 'median ms', 'max ms'], latencyRows);

  const input = path.join(workDir, `log-${options.size}mb.log`);
  if (!fs.existsSync(input)) makeLogFile(input, options.size);
  const megabytes = fs.statSync(input).size / 1e6;
  const configs = [
    { name: 'chunked, 1 job', args: [], cpus: '2' },
    { name: '--line-buffered', args: ['--line-buffered'], cpus: '2' },
    { name: 'chunked, --jobs 4', args: ['--jobs', '4'], cpus: '2-5' },
  ];
  const runs = configs.map(() => []);
  for (let r = 0; r < options.runs; r++) {
    configs.forEach((config, i) => runs[i].push(timeRun({ ...config, input })));
  }
  const base = median(runs[0].map((run) => run.seconds));
  const rows = configs.map((config, i) => {
    const seconds = median(runs[i].map((run) => run.seconds));
    const peak = median(runs[i].map((run) => run.peakKb));
    return [config.name, hasTaskset ? config.cpus : '-', seconds.toFixed(2), (megabytes / seconds).toFixed(1),
      `${(base / seconds).toFixed(2)}×`, Number.isNaN(peak) ? '-' : (peak / 1024).toFixed(0)];
  });
  console.log(`Throughput: ${megabytes.toFixed(1)} MB log, median of ${options.runs} runs in turns, mapping written\n`);
  printTable(['mode', 'cpus', 'seconds', 'MB/s', 'speed vs chunked 1 job', 'peak MiB'], rows);
}

main().catch((error) => {
  console.error(error.message);
  process.exit(1);
});
