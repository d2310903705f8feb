// Runs speed.mjs on one core under `taskset -c`, so the two constructors
// are timed on the same core in the same process.
import fs from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';

// The last core in this process's affinity list.
function lastAllowedCore() {
  const status = fs.existsSync('/proc/self/status') ? fs.readFileSync('/proc/self/status', 'utf8') : '';
  const list = status.match(/^Cpus_allowed_list:\s*(.+)$/m)?.[1] ?? '0';
  return Number(list.split(',').pop().split('-').pop());
}

export function measureSpeed(here, cpu) {
  const core = cpu ?? lastAllowedCore();
  const r = spawnSync('taskset', ['-c', String(core), process.execPath, '--expose-gc', path.join(here, 'speed.mjs')], { encoding: 'utf8', maxBuffer: 1 << 24 });
  if (r.error) return { error: `taskset could not be run (${r.error.message}); install util-linux` };
  if (r.status !== 0) return { error: `speed.mjs exited with ${r.status}: ${r.stderr.trim().split('\n').pop()}` };
  return { ...JSON.parse(r.stdout), pinned: `pinned with taskset -c ${core}` };
}
