// The command line of `npm run bench:quality`.

const DEFAULTS = { seed: 20240517, show: 0, systemCorpus: false, speed: true, build: true, cpu: null, help: false };

export const USAGE = `usage: npm run bench:quality [-- options]
  --seed N          seed of every generator (default ${DEFAULTS.seed})
  --show N          print up to N samples per kind that were not fully masked, and false positives
  --system-corpus   also count number types in real text on this machine (read, never kept)
  --no-speed        leave out the throughput measurement (the rest of the output is then fixed by the seed)
  --no-build        use the addon as built, without rebuilding it first
  --cpu N           the core the throughput is measured on (default: the last one this process may use)`;

function integer(value, option) {
  const n = Number(value);
  if (!Number.isInteger(n) || n < 0) throw new Error(`${option} takes a non-negative integer`);
  return n;
}

export function parseArgs(argv) {
  const args = { ...DEFAULTS };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (a === '--seed') args.seed = integer(argv[++i], a);
    else if (a === '--show') args.show = integer(argv[++i], a);
    else if (a === '--cpu') args.cpu = integer(argv[++i], a);
    else if (a === '--system-corpus') args.systemCorpus = true;
    else if (a === '--no-speed') args.speed = false;
    else if (a === '--no-build') args.build = false;
    else if (a === '--help') args.help = true;
    else throw new Error(`unknown option ${a}\n${USAGE}`);
  }
  return args;
}
