'use strict';

const util = require('node:util');
const { UsageError } = require('./cli-errors');

// spec: { name: { value: boolean, multiple?: boolean, short?: 'x' } }; a
// `multiple` option gathers its values in order, in an array. Returns the options by
// name and the operands in order; "-" is an operand (standard input), "--"
// ends the options, and short flags group (`-fq`, `-j4`). Node's parser
// reads the tokens; the checks are ours, so messages name the option as
// the user wrote it.
function parseArgs(argv, spec, command) {
  const config = {};
  for (const [name, option] of Object.entries(spec)) {
    config[name] = { type: option.value ? 'string' : 'boolean', ...(option.short ? { short: option.short } : {}) };
  }
  const { tokens } = util.parseArgs({ args: argv, options: config, strict: false, allowPositionals: true, tokens: true });
  const options = {};
  const operands = [];
  for (const token of tokens) {
    if (token.kind === 'positional') {
      operands.push(token.value);
      continue;
    }
    if (token.kind !== 'option') continue;
    if (!Object.hasOwn(spec, token.name)) {
      throw new UsageError(`unknown option ${token.rawName.startsWith('--') ? `--${token.name}` : token.rawName}`, command);
    }
    const name = token.name;
    if (!spec[name].value) {
      if (token.inlineValue) throw new UsageError(`--${name} takes no value`, command);
      options[name] = true;
    } else {
      if (token.value === undefined) throw new UsageError(`--${name} needs a value`, command);
      if (spec[name].multiple) (options[name] ??= []).push(token.value);
      else options[name] = token.value;
    }
  }
  return { options, operands };
}

// Both commands take these.
const SHARED_OPTIONS = {
  mapping: { value: true, short: 'm' },
  quiet: { short: 'q' },
  help: { short: 'h' },
};

// A command's own options and the shared ones. With --help, its `help` is
// printed and null returned: nothing else is checked or run.
function parseCommandArgs(argv, command, ownOptions, help) {
  const parsed = parseArgs(argv, { ...ownOptions, ...SHARED_OPTIONS }, command);
  if (!parsed.options.help) return parsed;
  process.stdout.write(help);
  return null;
}

module.exports = { parseArgs, parseCommandArgs };
