'use strict';
// Runs every stress script in a process of its own and reports each one's
// outcome and duration; fails if any fails or outlives its time limit.
//   node stress/run.js [--long]

const { spawn } = require('node:child_process');
const path = require('node:path');

const long = process.argv.includes('--long');
const SCRIPTS = [
  { file: 'gc.js', nodeFlags: ['--expose-gc'] },
  { file: 'workers.js', nodeFlags: [] },
  { file: 'large.js', nodeFlags: ['--expose-gc'] },
  { file: 'hostile.js', nodeFlags: [] },
  { file: 'async.js', nodeFlags: ['--expose-gc'] },
  { file: 'streams.js', nodeFlags: [] },
  { file: 'dropped.js', nodeFlags: [] },
];
const TIME_LIMIT_S = long ? 3600 : 600;

function run({ file, nodeFlags }) {
  return new Promise((resolve) => {
    const start = Date.now();
    const args = [...nodeFlags, path.join(__dirname, file), ...(long ? ['--long'] : [])];
    // A process group of its own, so that a stop reaches the processes it started.
    const child = spawn(process.execPath, args, { stdio: ['ignore', 'pipe', 'pipe'], detached: true });
    let output = '';
    child.stdout.on('data', (chunk) => { output += chunk; });
    child.stderr.on('data', (chunk) => { output += chunk; });
    let timedOut = false;
    const timer = setTimeout(() => {
      timedOut = true;
      process.kill(-child.pid, 'SIGKILL');
    }, TIME_LIMIT_S * 1000);
    child.on('close', (code, signal) => {
      clearTimeout(timer);
      const seconds = ((Date.now() - start) / 1000).toFixed(1);
      const ok = code === 0 && !timedOut;
      const why = timedOut ? `over the time limit of ${TIME_LIMIT_S} s` : signal ?? `exit ${code}`;
      console.log(`${ok ? 'ok' : 'FAILED'} ${file} (${seconds} s${ok ? '' : `, ${why}`})`);
      console.log(output.trimEnd().replace(/^/gm, '  '));
      resolve(ok);
    });
  });
}

async function main() {
  let failed = 0;
  for (const script of SCRIPTS) {
    if (!(await run(script))) failed += 1;
  }
  if (failed > 0) {
    console.log(`${failed} of ${SCRIPTS.length} stress scripts failed`);
    process.exit(1);
  }
}

main();
