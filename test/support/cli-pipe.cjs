'use strict';

// The command-line tool driven as a log shipper drives it: a child process
// whose standard input and output are pipes, fed a line at a time, its
// output read while its input is still open.

const { spawn } = require('node:child_process');
const { once } = require('node:events');

const { CLI, ROOT } = require('./cli.cjs');

function startCli(args, options) {
  return startChild(process.execPath, [CLI, ...args], options);
}

// A command line run as a log shipper runs its `command`: by sh.
function startShell(script, options) {
  return startChild('sh', ['-c', script], options);
}

function startChild(command, args, { env = {} } = {}) {
  const environment = { ...process.env, ...env };
  delete environment.TEXTVEIL_CHUNK_BYTES;
  const child = spawn(command, args, { cwd: ROOT, env: environment, stdio: ['pipe', 'pipe', 'pipe'] });
  let stdout = '';
  let stderr = '';
  let waiting = null; // { count, resolve }
  const complete = () => stdout.split('\n').slice(0, -1);
  const check = () => {
    if (waiting && complete().length >= waiting.count) {
      const { resolve, count } = waiting;
      waiting = null;
      resolve(complete().slice(0, count));
    }
  };
  child.stdin.on('error', () => {}); // a tool that has ended cannot read
  child.stdout.setEncoding('utf8');
  child.stdout.on('data', (piece) => {
    stdout += piece;
    check();
  });
  child.stderr.setEncoding('utf8');
  child.stderr.on('data', (piece) => {
    stderr += piece;
  });
  const exited = once(child, 'close').then(([status, signal]) => status ?? signal);
  return {
    child,
    write: (text) => child.stdin.write(text),
    end: () => child.stdin.end(),
    // The first `count` complete output lines, once they are there; rejects
    // if the process ends first.
    lines(count) {
      return new Promise((resolve, reject) => {
        waiting = { count, resolve };
        check();
        exited.then(() => {
          if (waiting) reject(new Error(`the tool ended after ${complete().length} of ${count} lines: ${stderr}`));
        });
      });
    },
    exited,
    async finish() {
      child.stdin.end();
      const status = await exited;
      return { status, stdout, stderr };
    },
  };
}

module.exports = { startCli, startShell };
