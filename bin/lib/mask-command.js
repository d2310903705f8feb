'use strict';

const { UsageError } = require('./cli-errors');
const { parseCommandArgs } = require('./parse-args');
const { MASK_HELP } = require('./help');
const { parseDetection } = require('./detection-options');
const { readTermsFile, termsSpanLines } = require('./terms-file');
const { MappingWriter } = require('./mapping-file');
const { ReservedOutputFile } = require('./reserved-output-file');
const { STDIN, nameOf, describeInputs, refuseInputAsOutput, totalSize, inputChunks } = require('./inputs');
const { decodeUtf8 } = require('./utf8');
const { createMaskPool } = require('./mask-pool');
const { createProgress } = require('./progress-bar');
const { createStdoutWriter } = require('./stdout-writer');
const { parseJobs, chunkBytesFromEnvironment } = require('./settings');
const { createAnonymizerFor } = require('./mask-text');
const { multiLineShapesOf } = require('../../lib/anonymizer');
const { MappingLog } = require('./mapping-log');
const { maskLineBuffered } = require('./line-buffered-mask');
const { maskJsonLines, INVALID_LINE_RULES } = require('./json-lines-mask');
const { readKeyOption } = require('./key-file');
const { SealedMappingWriter } = require('./sealed-mapping-file');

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
  'line-buffered': {},
  json: {},
  'json-invalid': { value: true },
  placeholders: { value: true },
  'key-file': { value: true },
  seal: {},
};

async function runMask(argv) {
  const parsed = parseCommandArgs(argv, 'mask', OPTIONS, MASK_HELP);
  if (parsed === null) return;
  const { options, operands } = parsed;
  const key = readKeyOption(options);
  const seal = parseSeal(options, key);
  const detection = parseDetection(options, key);
  const jobs = parseJobs(options.jobs);
  // Workers mask their chunks apart: each would number from 1.
  if (jobs > 1 && detection.placeholders === 'numbered') {
    throw new UsageError('--placeholders numbered cannot go with --jobs: numbers are given in input order, in one thread', 'mask');
  }
  const streaming = parseStreaming(options);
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

  if (streaming) return runStreaming({ ...streaming, options, detection, terms, inputs, seal });

  const outputs = [];
  const state = { wrote: false };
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

    // Written as chunks go, and complete when the run is. A run that stops
    // part-way after masked text went out keeps the mapping of that text
    // (the chunks masked so far); one that wrote nothing removes it.
    const mappingWriter = !mappingFile ? null : seal ? new SealedMappingWriter(mappingFile, seal) : new MappingWriter(mappingFile);
    if (mappingFile) keepMappingOnceWritten(mappingFile, mappingWriter, state, options);
    await maskInputs({
      inputs, detection, terms, jobs, chunkBytes, quiet: options.quiet, entitiesFile, entitiesToStdout, mappingWriter,
      progressOf: state,
    });
    if (mappingWriter) mappingWriter.end();
    for (const output of outputs) output.commit();
  } catch (error) {
    for (const output of outputs) output.abort();
    throw error;
  }
}

// For a run that stops part-way, by an error or a signal: once masked text
// has gone out, the mapping file is ended and kept.
function keepMappingOnceWritten(mappingFile, mappingWriter, state, options) {
  mappingFile.finishOnAbort = () => {
    if (!state.wrote) return false;
    mappingWriter.end();
    if (!options.quiet) {
      process.stderr.write(`textveil: the mapping of the text written before the failure is in ${options.mapping}\n`);
    }
    return true;
  };
}

// `progressOf.wrote` turns true once masked text has gone to standard output.
async function maskInputs({
  inputs, detection, terms, jobs, chunkBytes, quiet, entitiesFile, entitiesToStdout, mappingWriter, progressOf,
}) {
  tellWhenReadingTerminal(inputs, quiet);
  const stdout = createStdoutWriter();
  const progress = createProgress({ stream: process.stderr, quiet, label: 'masking', total: totalSize(inputs), chunkBytes });
  const withEntities = Boolean(entitiesFile || entitiesToStdout);
  const pool = createMaskPool({ detection, terms, jobs, withEntities });
  const merger = pool.placeholders;
  const pending = [];

  // Results are taken in input order, whatever order the workers finish in:
  // the merger needs it, and so does standard output.
  const writeOldest = async () => {
    const { input, offset, length, result } = pending.shift();
    const masked = await result;
    const text = merger.merge(masked);
    const lines = withEntities ? entityLines(input, offset, masked.entities, merger) : '';
    if (entitiesFile) entitiesFile.write(lines);
    if (mappingWriter) mappingWriter.add(merger.takeNewEntries());
    await stdout.write(entitiesToStdout ? lines : text);
    progressOf.wrote = true;
    if (progress) progress.advance(length);
  };

  try {
    // A private-key block over a chunk boundary would be masked by neither chunk.
    const shapes = Array.isArray(detection) ? [] : multiLineShapesOf(createAnonymizerFor(detection));
    for await (const { input, offset, bytes } of inputChunks(inputs, chunkBytes, shapes)) {
      const text = decodeUtf8(bytes, nameOf(input), offset);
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

// Someone typing the input should know how to end it.
function tellWhenReadingTerminal(inputs, quiet) {
  if (inputs.some((input) => input.name === STDIN) && process.stdin.isTTY && !quiet) {
    process.stderr.write('textveil: reading standard input; end it with Ctrl-D\n');
  }
}

// --line-buffered, or --json (which works line by line, so implies it):
// null for the chunked mode.
function parseStreaming(options) {
  if (options['json-invalid'] !== undefined && !options.json) {
    throw new UsageError('--json-invalid goes with --json', 'mask');
  }
  if (!options['line-buffered'] && !options.json) return null;
  const mode = options.json ? '--json' : '--line-buffered';
  // Entities carry offsets into whole inputs, and workers mask chunks apart.
  if (options.entities !== undefined) throw new UsageError(`--entities does not go with ${mode}`, 'mask');
  if (options.jobs !== undefined) throw new UsageError(`--jobs does not go with ${mode}: lines are masked as they come`, 'mask');
  const invalid = options['json-invalid'] ?? 'error';
  if (!INVALID_LINE_RULES.includes(invalid)) {
    throw new UsageError(`--json-invalid takes ${INVALID_LINE_RULES.join(', ')}`, 'mask');
  }
  return { json: Boolean(options.json), invalid };
}

// The mapping is JSON Lines here, appended as placeholders are drawn and
// kept whatever becomes of the run: it must cover every line written.
async function runStreaming({ json, invalid, options, detection, terms, inputs, seal }) {
  const mappingFile = options.mapping === undefined ? null
    : new ReservedOutputFile(options.mapping, { force: options.force, mode: 0o600, what: 'mapping file' });
  try {
    if (mappingFile) mappingFile.publish();
    tellWhenReadingTerminal(inputs, options.quiet);
    const anonymizer = createAnonymizerFor(detection);
    const session = anonymizer.session();
    const mappingLog = mappingFile ? new MappingLog(mappingFile, session, seal) : null;
    const stdout = createStdoutWriter();
    if (json) {
      await maskJsonLines({ inputs, session, terms, invalid, mappingLog, stdout, quiet: options.quiet });
    } else {
      await maskLineBuffered({ inputs, anonymizer, session, terms, mappingLog, stdout });
    }
    await stdout.flush();
    if (mappingFile) mappingFile.commit();
  } finally {
    if (mappingFile) mappingFile.abort(); // closes it; a published file stays
  }
}

// --seal: the mapping file's lines sealed with the key of --key-file, which
// restore then needs too. Returns that key, or null.
function parseSeal(options, key) {
  if (!options.seal) return null;
  if (key === undefined) throw new UsageError('--seal needs --key-file: the mapping is sealed with that key', 'mask');
  if (options.mapping === undefined) throw new UsageError('--seal goes with --mapping FILE', 'mask');
  return key;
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
