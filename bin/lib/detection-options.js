'use strict';

const { UsageError } = require('./cli-errors');
const { parseEntityTypes } = require('./entity-types');
const { recognizerNames } = require('../../lib/builtin-types');
const { createAnonymizerFor } = require('./mask-text');

const PLACEHOLDER_STYLES = ['random', 'numbered'];

// What the mask command finds and how it names it: the exact patterns of
// --types, or, with any of --recognizers, --phone-regions and --pattern, or
// with numbered or keyed placeholders, createAnonymizer's options (all
// recognizers unless --recognizers names some). The result is what the
// maskers of mask-text.js take, in this thread and in workers alike.
// `placeholderKey`: the bytes of --key-file, if given.
function parseDetection(options, placeholderKey) {
  const style = options.placeholders ?? 'random';
  if (!PLACEHOLDER_STYLES.includes(style)) {
    throw new UsageError(`--placeholders takes ${PLACEHOLDER_STYLES.join(' or ')}`, 'mask');
  }
  const optIn = ['recognizers', 'phone-regions', 'pattern'].filter((name) => options[name] !== undefined);
  if (style === 'numbered' && placeholderKey !== undefined) {
    throw new UsageError('--placeholders numbered cannot go with --key-file: placeholders are numbered or derived with the key', 'mask');
  }
  const named = style === 'numbered' || placeholderKey !== undefined;
  if (optIn.length === 0 && !named) return parseEntityTypes(options.types);
  if (options.types !== undefined) {
    if (optIn.length === 0) {
      const option = style === 'numbered' ? '--placeholders numbered' : '--key-file';
      throw new UsageError(`--types cannot go with ${option}: the exact patterns of --types draw random placeholders; leave --types out for the recognizers`, 'mask');
    }
    throw new UsageError(`--types cannot go with --${optIn[0]}: --types selects the exact patterns, --recognizers the recognizers`, 'mask');
  }
  const detection = {
    entities: parseRecognizers(options.recognizers),
    patterns: parsePatterns(options.pattern ?? []),
  };
  if (options['phone-regions'] !== undefined) detection.phoneRegions = parseList(options['phone-regions'], '--phone-regions');
  if (style === 'numbered') detection.placeholders = 'numbered';
  if (placeholderKey !== undefined) detection.placeholderKey = placeholderKey;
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
