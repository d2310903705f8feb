'use strict';

const { sealMapping } = require('../../index.js');

// With --seal the mapping file is lines of sealed mappings, each sealing the
// entries first met since the line before, so it is written as the masking
// goes, never held whole; restore opens every line and joins them.
function sealedLine(mapping, key) {
  return sealMapping(mapping, key);
}

// MappingWriter's interface: add() takes [placeholder, value as JSON].
class SealedMappingWriter {
  constructor(output, key) {
    this.output = output;
    this.key = key;
  }

  add(entries) {
    if (entries.length === 0) return;
    const mapping = Object.create(null);
    for (const [placeholder, valueJson] of entries) mapping[placeholder] = JSON.parse(valueJson);
    this.output.write(`${sealedLine(mapping, this.key)}\n`);
  }

  end() {}
}

module.exports = { SealedMappingWriter, sealedLine };
