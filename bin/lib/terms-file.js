'use strict';

const { Failure } = require('./cli-errors');
const { readJsonFile, isPlainObject } = require('./json-file');
const { repeatedTopLevelName } = require('./json-object-keys');

// The shape anonymizeWithCustom takes: { TypeName: ["term", ...] }. Names are
// quoted in messages, terms never are.
function readTermsFile(file) {
  const { value: terms, text } = readJsonFile(file, 'terms file');
  const shape = 'an object of arrays of strings, such as {"PERSON": ["Jane Doe"]}';
  if (!isPlainObject(terms)) throw new Failure(`terms file ${file} must hold ${shape}`);
  // JSON.parse would keep only the last list of a name given twice, and the
  // terms of the others would stay in the clear.
  const repeated = repeatedTopLevelName(text);
  if (repeated !== undefined) {
    throw new Failure(`terms file ${file}: type name ${JSON.stringify(repeated)} appears more than once; put all its terms in one list`);
  }
  for (const [name, list] of Object.entries(terms)) {
    if (!Array.isArray(list) || !list.every((term) => typeof term === 'string')) {
      throw new Failure(`terms file ${file}: ${JSON.stringify(name)} must be an array of strings; the file must hold ${shape}`);
    }
    // A name becomes part of each placeholder; placeholders must stay on one
    // line and be readable back.
    if (/[\0\r\n]/.test(name)) {
      throw new Failure(`terms file ${file}: a type name holds a line break or NUL character`);
    }
  }
  return terms;
}

// A term spanning lines could straddle a chunk boundary and be missed.
function termsSpanLines(terms) {
  return Object.values(terms).some((list) => list.some((term) => term.includes('\n')));
}

module.exports = { readTermsFile, termsSpanLines };
