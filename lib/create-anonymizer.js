'use strict';
// createAnonymizer(options): the caller's options read once each, checked
// here for their shapes, and handed to the native constructor as an object
// built here, with the token that tells it from a list of type names. The
// engine checks the names and regions and compiles the patterns.

const { optionError, isObject, readOwn, readStrings, readBoolean } = require('./option-reader');
const { readPlaceholderOptions } = require('./placeholder-options');

const VALIDATIONS = Object.freeze({ __proto__: null, luhn: 1, mod97: 2 });
const OPTION_NAMES = ['entities', 'phoneRegions', 'patterns', 'terms', 'placeholders', 'placeholderKey'];
const PATTERN_OPTION_NAMES = ['regex', 'validate', 'context'];
const TERM_OPTION_NAMES = ['wholeWords', 'ignoreCase'];

function readPatterns(value) {
  if (value === undefined) return [];
  if (!isObject(value)) throw optionError('options.patterns must be an object of named patterns');
  const patterns = [];
  for (const name of Object.keys(value)) {
    const where = `options.patterns.${name}`;
    if (name === '') throw optionError('options.patterns has a pattern with an empty name');
    const entry = value[name];
    if (!isObject(entry)) throw optionError(`${where} must be an object with a regex`);
    const own = readOwn(entry, where, PATTERN_OPTION_NAMES);
    if (typeof own.regex !== 'string') throw optionError(`${where}.regex must be a string`);
    let validation = 0;
    if (own.validate !== undefined) {
      validation = typeof own.validate === 'string' ? VALIDATIONS[own.validate] : undefined;
      if (validation === undefined) throw optionError(`${where}.validate must be 'luhn' or 'mod97'`);
    }
    const context = own.context === undefined ? [] : readStrings(own.context, `${where}.context`);
    patterns.push({ name, regex: own.regex, validation, context });
  }
  return patterns;
}

function readTerms(value) {
  if (value === undefined) return { wholeWords: false, ignoreCase: false };
  if (!isObject(value)) throw optionError('options.terms must be an object');
  const own = readOwn(value, 'options.terms', TERM_OPTION_NAMES);
  const flags = {};
  for (const name of TERM_OPTION_NAMES) flags[name] = readBoolean(own[name], `options.terms.${name}`);
  return flags;
}

function makeCreateAnonymizer(Anonymizer, internals) {
  const { optionsToken, recognizerNames } = internals;
  return function createAnonymizer(options = {}) {
    if (!isObject(options)) throw optionError('createAnonymizer takes an options object');
    const own = readOwn(options, 'options', OPTION_NAMES);
    const recognizers =
      own.entities === undefined ? [...recognizerNames] : readStrings(own.entities, 'options.entities');
    const phoneRegions =
      own.phoneRegions === undefined
        ? ['US']
        : readStrings(own.phoneRegions, 'options.phoneRegions').map((region) => region.toUpperCase());
    const terms = readTerms(own.terms);
    const config = {
      recognizers,
      phoneRegions,
      patterns: readPatterns(own.patterns),
      wholeWords: terms.wholeWords,
      ignoreCase: terms.ignoreCase,
    };
    const placeholders = readPlaceholderOptions(own.placeholders, own.placeholderKey);
    config.placeholders = placeholders.style;
    config.placeholderKey = placeholders.key;
    try {
      return new Anonymizer(optionsToken, config);
    } finally {
      // The engine holds its own copy; one made here goes now.
      if (placeholders.keyIsCopy) placeholders.key.fill(0);
    }
  };
}

module.exports = { makeCreateAnonymizer };
