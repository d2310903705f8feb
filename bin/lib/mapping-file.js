'use strict';

const { Failure } = require('./cli-errors');
const { readUtf8File, notJson, isPlainObject } = require('./json-file');
const { openMapping, looksSealed } = require('../../lib/sealed-mapping');

const SHAPE = 'an object of strings, {"PLACEHOLDER": "value", ...}';

// Two forms: one JSON object { placeholder: value }, exactly what
// deanonymize takes (the chunked mask writes it at the end), or JSON Lines,
// one such object per line, each adding entries (the line-buffered mask
// appends them as it goes). Of a placeholder given twice the later value
// counts, as in deanonymize. Only lines and counts are reported: keys and
// values may be personal data in a hand-made mapping. A third form, lines
// of sealed mappings (mask --seal), is opened with `key`.
function readMappingFile(file, key) {
  const text = readUtf8File(file, 'mapping file');
  if (looksSealed(text)) return readSealedLines(file, text, key);
  let whole;
  try {
    whole = JSON.parse(text);
  } catch {
    return readMappingLines(file, text);
  }
  checkEntries(file, whole, '');
  return whole;
}

// JSON Lines when the first line is JSON on its own (a pretty-printed
// object's first line, "{", is not). No line at all is an empty mapping:
// a line-buffered run that found nothing.
function readMappingLines(file, text) {
  const lines = text.split('\n');
  const firstUsed = lines.findIndex((line) => line.trim() !== '');
  if (firstUsed < 0) return {};
  if (!parsesAlone(lines[firstUsed])) throw notJson(file, 'mapping file', text);
  return joinLines(lines, (line, number) => {
    let entries;
    try {
      entries = JSON.parse(line);
    } catch {
      throw notJson(file, 'mapping file', line, number);
    }
    checkEntries(file, entries, ` line ${number}`);
    return entries;
  });
}

function readSealedLines(file, text, key) {
  if (key === undefined) throw new Failure(`mapping file ${file} is sealed: restore it with --key-file, the key it was sealed with`);
  return joinLines(text.split('\n'), (line, number) => {
    try {
      return openMapping(line.trim(), key);
    } catch (error) {
      const code = error && error.code ? ` (${error.code})` : '';
      throw new Failure(`mapping file ${file} line ${number} cannot be opened${code}: ${error && error.message}`);
    }
  });
}

// The entries `entriesOf(line, lineNumber)` reads from each line that is
// not blank, the later ones counting over the earlier.
function joinLines(lines, entriesOf) {
  const mapping = {};
  for (const [index, line] of lines.entries()) {
    if (line.trim() !== '') Object.assign(mapping, entriesOf(line, index + 1));
  }
  return mapping;
}

function parsesAlone(line) {
  try {
    JSON.parse(line);
    return true;
  } catch {
    return false;
  }
}

function checkEntries(file, mapping, where) {
  if (!isPlainObject(mapping)) throw new Failure(`mapping file ${file}${where} must hold ${SHAPE}`);
  const entries = Object.entries(mapping);
  const bad = entries.filter(([key, value]) => typeof value !== 'string' || key === '' || key.includes('\0')).length;
  if (bad > 0) {
    throw new Failure(
      `mapping file ${file}${where}: ${bad} of ${entries.length} entries lack a non-empty placeholder or a string value`,
    );
  }
}

// The mapping as one JSON object, written a chunk's new entries at a time,
// in slices, so that a mapping of millions of values is never one string
// or one object.
class MappingWriter {
  constructor(output) {
    this.output = output;
    this.batch = '{';
    this.first = true;
  }

  // [placeholder, value already in JSON] pairs.
  add(entries) {
    for (const [placeholder, valueJson] of entries) {
      this.batch += `${this.first ? '\n' : ',\n'}  ${JSON.stringify(placeholder)}: ${valueJson}`;
      this.first = false;
      if (this.batch.length >= 1 << 20) {
        this.output.write(this.batch);
        this.batch = '';
      }
    }
  }

  end() {
    this.output.write(`${this.batch}${this.first ? '}' : '\n}'}\n`);
    this.batch = '';
  }
}

module.exports = { readMappingFile, MappingWriter };
