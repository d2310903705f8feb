'use strict';

const { UsageError } = require('./cli-errors');
const { parseCommandArgs } = require('./parse-args');
const { MASK_HELP } = require('./help');
const { parseDetection } = require('./detection-options');
const { readTermsFile, termsSpanLines } = require('./terms-file');
const { writeMapping } = require('./mapping-file');
const { ReservedOutputFile } = require('./reserved-output-file');
const { STDIN, describeInputs, refuseInputAsOutput, totalSize, inputChunks } = require('./inputs');
const { decodeUtf8 } = require('./utf8');
const { PlaceholderMerger } = require('./placeholder-merge');
const { createMaskPool } = require('./mask-pool');
const { createProgress } = require('./progress-bar');
const { createStdoutWriter } = require('./stdout-writer');
const { parseJobs, chunkBytesFromEnvironment } = require('./settings');

const STDOUT = '-';

// Besides --mapping, --quiet and --help, which both commands take.
const OPTIONS = {
  types: { value: true },
  recognizers: { value: true },
  'phone-regions': { value: true },
  pattern: { value: true, multiple: true },
  terms: { value: true },
  entities: { value: true },
  force: { short: 'f' },
  jobs: { value: true, short: 'j' },
};

async function runMask(argv) {
  const parsed = parseCommandArgs(argv, 'mask', OPTIONS, MASK_HELP);
  if (parsed === null) return;
  const { options, operands } = parsed;
  const detection = parseDetection(options);
  const jobs = parseJobs(options.jobs);
  let chunkBytes = chunkBytesFromEnvironment();
  if (options.mapping !== undefined && options.mapping === options.entities) {
    throw new UsageError('--mapping and --entities name the same file', 'mask');
  }
  const terms = options.terms === undefined ? null : readTermsFile(options.terms);
  if (terms && termsSpanLines(terms)) chunkBytes = Infinity;
  const inputs = describeInputs(operands);
  if (options.entities !== STDOUT) refuseInputAsOutput(inputs, 1, 'standard output');
  if (options.mapping !== undefined) refuseInputAsOutput(inputs, options.mapping, `mapping file ${options.mapping}`);
  if (options.entities !== undefined && options.entities !== STDOUT) {
    refuseInputAsOutput(inputs, options.entities, `entities file ${options.entities}`);
  }

  const outputs = [];
  try {
    const mappingFile = options.mapping === undefined ? null
      : new ReservedOutputFile(options.mapping, { force: options.force, mode: 0o600, what: 'mapping file' });
    if (mappingFile) outputs.push(mappingFile);
    // `--entities -`: the entity lines go to standard output, in place of
    // the masked text (the two interleaved would serve nobody).
    const entitiesToStdout = options.entities === STDOUT;
    const entitiesFile = options.entities === undefined || entitiesToStdout ? null
      : new ReservedOutputFile(options.entities, { force: options.force, mode: 0o600, what: 'entities file' });
    if (entitiesFile) outputs.push(entitiesFile);

    const merger = new PlaceholderMerger();
    await maskInputs({
      inputs, detection, terms, jobs, chunkBytes, quiet: options.quiet, merger, entitiesFile, entitiesToStdout,
    });
    if (mappingFile) writeMapping(mappingFile, merger.entries());
    for (const output of outputs) output.commit();
  } catch (error) {
    for (const output of outputs) output.abort();
    throw error;
  }
}

async function maskInputs({ inputs, detection, terms, jobs, chunkBytes, quiet, merger, entitiesFile, entitiesToStdout }) {
  if (inputs.some((input) => input.name === STDIN) && process.stdin.isTTY && !quiet) {
    process.stderr.write('textveil: reading standard input; end it with Ctrl-D\n');
  }
  const stdout = createStdoutWriter();
  const progress = createProgress({ stream: process.stderr, quiet, label: 'masking', total: totalSize(inputs), chunkBytes });
  const pool = createMaskPool({ detection, terms, jobs });
  const pending = [];

  // Results are taken in input order, whatever order the workers finish in:
  // the merger needs it, and so does standard output.
  const writeOldest = async () => {
    const { input, offset, length, result } = pending.shift();
    const masked = await result;
    const text = merger.merge(masked);
    const lines = entitiesFile || entitiesToStdout ? entityLines(input, offset, masked.entities, merger) : '';
    if (entitiesFile) entitiesFile.write(lines);
    await stdout.write(entitiesToStdout ? lines : text);
    if (progress) progress.advance(length);
  };

  try {
    for await (const { input, offset, bytes } of inputChunks(inputs, chunkBytes)) {
      const text = decodeUtf8(bytes, input.name === STDIN ? 'standard input' : input.name, offset);
      const result = pool.mask(text);
      result.catch(() => {}); // awaited in order by writeOldest
      pending.push({ input, offset, length: bytes.length, result });
      while (pending.length >= pool.capacity) await writeOldest();
    }
    while (pending.length > 0) await writeOldest();
    await stdout.flush();
  } finally {
    if (progress) progress.clear();
    await pool.close();
  }
}

// Offsets are bytes into the input the entity was found in; a chunk's own
// offsets start at its first byte.
function entityLines(input, chunkOffset, entities, merger) {
  let lines = '';
  for (const entity of entities) {
    lines += `${JSON.stringify({
      file: input.name,
      type: entity.entityType,
      start: chunkOffset + entity.start,
      end: chunkOffset + entity.end,
      placeholder: merger.placeholderFor(entity.value) ?? null,
    })}\n`;
  }
  return lines;
}

module.exports = { runMask };
