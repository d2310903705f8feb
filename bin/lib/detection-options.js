'use strict';

const { UsageError } = require('./cli-errors');
const { parseEntityTypes } = require('./entity-types');
const { recognizerNames } = require('../../lib/builtin-types');
const { createAnonymizerFor } = require('./mask-text');

// What the mask command finds: the exact patterns of --types, or, with any
// of --recognizers, --phone-regions and --pattern, createAnonymizer's
// options (all recognizers unless --recognizers names some). The result is
// what the maskers of mask-text.js take, in this thread and in workers alike.
function parseDetection(options) {
  const optIn = ['recognizers', 'phone-regions', 'pattern'].filter((name) => options[name] !== undefined);
  if (optIn.length === 0) return parseEntityTypes(options.types);
  if (options.types !== undefined) {
    throw new UsageError(`--types cannot go with --${optIn[0]}: --types selects the exact patterns, --recognizers the recognizers`, 'mask');
  }
  const detection = {
    entities: parseRecognizers(options.recognizers),
    patterns: parsePatterns(options.pattern ?? []),
  };
  if (options['phone-regions'] !== undefined) detection.phoneRegions = parseList(options['phone-regions'], '--phone-regions');
  try {
    createAnonymizerFor(detection); // an unknown region or a pattern that does not compile is a usage error
  } catch (error) {
    if (error && error.code === 'InvalidArg') throw new UsageError(error.message, 'mask');
    throw error;
  }
  return detection;
}

function parseList(list, option) {
  const items = list.split(',').map((item) => item.trim());
  if (items.some((item) => item === '')) throw new UsageError(`an empty name in ${option}`, 'mask');
  return items;
}

function parseRecognizers(list) {
  if (list === undefined) return [...recognizerNames];
  const selected = new Set();
  for (const raw of parseList(list, '--recognizers')) {
    const name = raw.toLowerCase();
    if (name === 'all') recognizerNames.forEach((n) => selected.add(n));
    else if (name === 'none') continue;
    else if (recognizerNames.includes(name)) selected.add(name);
    else throw new UsageError(`unknown recognizer '${raw}' in --recognizers; valid names: ${recognizerNames.join(', ')}, all, none`, 'mask');
  }
  return recognizerNames.filter((name) => selected.has(name));
}

// NAME=REGEX, split at the first '=' (a pattern may hold more).
function parsePatterns(values) {
  const patterns = {};
  for (const value of values) {
    const at = value.indexOf('=');
    const name = at < 0 ? '' : value.slice(0, at);
    if (name === '') throw new UsageError('--pattern takes NAME=REGEX', 'mask');
    if (Object.hasOwn(patterns, name)) throw new UsageError(`--pattern ${name} is given twice`, 'mask');
    patterns[name] = { regex: value.slice(at + 1) };
  }
  return patterns;
}

module.exports = { parseDetection };
