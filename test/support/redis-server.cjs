'use strict';
// A redis-server of this machine's for one test file: on 127.0.0.1, a free
// port, nothing written to disk. null when none is installed.

const { spawn, spawnSync } = require('node:child_process');
const net = require('node:net');

const installed = () => spawnSync('redis-server', ['--version'], { stdio: 'ignore' }).status === 0;

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Resolves once the server answers PING.
function answers(port) {
  return new Promise((resolve) => {
    const socket = net.connect(port, '127.0.0.1');
    socket.once('connect', () => socket.write('PING\r\n'));
    socket.once('data', (data) => {
      socket.destroy();
      resolve(String(data).startsWith('+PONG'));
    });
    socket.once('error', () => resolve(false));
  });
}

// `core`: the CPU to pin the server to (bench/js/session_store.mjs).
async function startRedis({ core } = {}) {
  if (!installed()) return null;
  const port = await freePort();
  const args = ['redis-server', '--bind', '127.0.0.1', '--port', String(port), '--save', '', '--appendonly', 'no'];
  const command = core === undefined ? args : ['taskset', '-c', String(core), ...args];
  const server = spawn(command[0], command.slice(1), { stdio: 'ignore' });
  let exited = false;
  server.once('exit', () => {
    exited = true;
  });
  for (let tries = 0; !(await answers(port)); tries++) {
    if (exited || tries === 100) {
      server.kill();
      throw new Error(`redis-server did not start on port ${port}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  const stop = () => new Promise((resolve) => {
    if (exited) return resolve();
    server.once('exit', resolve);
    server.kill();
  });
  return { port, stop };
}

module.exports = { startRedis };
