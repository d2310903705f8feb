#!/usr/bin/env node
'use strict';

const { UsageError } = require('./lib/cli-errors');
const { TOOL_HELP, MASK_HELP, RESTORE_HELP } = require('./lib/help');
const { abortAllOutputs } = require('./lib/reserved-output-file');

// Loaded on demand, so that --help works before the native module is built.
const COMMANDS = {
  mask: () => require('./lib/mask-command').runMask,
  restore: () => require('./lib/restore-command').runRestore,
};
const COMMAND_HELP = { mask: MASK_HELP, restore: RESTORE_HELP };

async function main(argv) {
  const [command, ...rest] = argv;
  if (command === undefined) throw new UsageError('missing command: mask or restore');
  if (command === '-h' || command === '--help') return void process.stdout.write(TOOL_HELP);
  if (command === 'help') {
    const topic = rest[0];
    if (topic !== undefined && !Object.hasOwn(COMMAND_HELP, topic)) throw new UsageError(`no help for '${topic}'`);
    return void process.stdout.write(topic === undefined ? TOOL_HELP : COMMAND_HELP[topic]);
  }
  if (command === '--version') return void process.stdout.write(`${require('../package.json').version}\n`);
  if (!Object.hasOwn(COMMANDS, command)) throw new UsageError(`unknown command '${command}': use mask or restore`);
  await COMMANDS[command]()(rest);
}

// A reserved mapping file must not outlive an interrupted run.
for (const [signal, status] of [['SIGINT', 130], ['SIGTERM', 143], ['SIGHUP', 129], ['SIGQUIT', 131]]) {
  process.on(signal, () => {
    abortAllOutputs();
    process.exit(status);
  });
}

main(process.argv.slice(2)).catch((error) => {
  abortAllOutputs();
  if (error && error.exitStatus) {
    const hint = error.exitStatus === 2 ? `\nTry 'textveil${error.command ? ` ${error.command}` : ''} --help'.` : '';
    process.stderr.write(`textveil: ${error.message}${hint}\n`);
    process.exitCode = error.exitStatus;
    return;
  }
  // Not expected; the name and message of a JavaScript error carry no input.
  process.stderr.write(`textveil: internal error: ${error && error.name}: ${error && error.message}\n`);
  process.exitCode = 1;
});
