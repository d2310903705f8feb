'use strict';

const { UsageError } = require('./cli-errors');

// spec: { name: { value: boolean, short?: 'x' } }. Returns the options by
// name and the operands in order; "-" is an operand (standard input) and
// "--" ends the options.
function parseArgs(argv, spec, command) {
  const byShort = new Map();
  for (const [name, option] of Object.entries(spec)) {
    if (option.short) byShort.set(option.short, name);
  }
  const options = {};
  const operands = [];
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    if (arg === '--') {
      operands.push(...argv.slice(i + 1));
      break;
    }
    if (arg === '-' || !arg.startsWith('-')) {
      operands.push(arg);
      continue;
    }
    let name;
    let inline;
    if (arg.startsWith('--')) {
      const eq = arg.indexOf('=');
      name = eq < 0 ? arg.slice(2) : arg.slice(2, eq);
      inline = eq < 0 ? undefined : arg.slice(eq + 1);
      if (!Object.hasOwn(spec, name)) throw new UsageError(`unknown option --${name}`, command);
    } else {
      if (arg.length !== 2 || !byShort.has(arg[1])) throw new UsageError(`unknown option ${arg}`, command);
      name = byShort.get(arg[1]);
    }
    if (!spec[name].value) {
      if (inline !== undefined) throw new UsageError(`--${name} takes no value`, command);
      options[name] = true;
      continue;
    }
    if (inline === undefined) {
      if (i + 1 >= argv.length) throw new UsageError(`--${name} needs a value`, command);
      inline = argv[++i];
    }
    options[name] = inline;
  }
  return { options, operands };
}

module.exports = { parseArgs };
