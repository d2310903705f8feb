'use strict';

const { Failure } = require('./cli-errors');
const { readJsonFile, isPlainObject } = require('./json-file');

// Mappings are JSON objects { placeholder: value }, exactly what deanonymize
// takes. Only the count of bad entries is reported: keys and values may be
// personal data in a hand-made mapping.
function readMappingFile(file) {
  // Of a placeholder given twice the later value counts, as in deanonymize.
  const mapping = readJsonFile(file, 'mapping file').value;
  if (!isPlainObject(mapping)) {
    throw new Failure(`mapping file ${file} must hold an object of strings, {"PLACEHOLDER": "value", ...}`);
  }
  const entries = Object.entries(mapping);
  const bad = entries.filter(([key, value]) => typeof value !== 'string' || key === '' || key.includes('\0')).length;
  if (bad > 0) {
    throw new Failure(
      `mapping file ${file}: ${bad} of ${entries.length} entries lack a non-empty placeholder or a string value`,
    );
  }
  return mapping;
}

// Written in slices so that a mapping of millions of values never has to
// be one string.
function writeMapping(output, entries) {
  let batch = '{';
  let first = true;
  for (const [placeholder, value] of entries) {
    batch += `${first ? '\n' : ',\n'}  ${JSON.stringify(placeholder)}: ${JSON.stringify(value)}`;
    first = false;
    if (batch.length >= 1 << 20) {
      output.write(batch);
      batch = '';
    }
  }
  output.write(`${batch}${first ? '}' : '\n}'}\n`);
}

module.exports = { readMappingFile, writeMapping };
