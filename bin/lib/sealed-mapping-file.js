'use strict';

const { sealJson } = require('../../lib/sealed-mapping');

// With --seal the mapping file is lines of sealed mappings, each sealing the
// entries first met since the line before, so it is written as the masking
// goes, never held whole; restore opens every line and joins them.
// MappingWriter's interface: add() takes [placeholder, value as JSON].
class SealedMappingWriter {
  constructor(output, key) {
    this.output = output;
    this.key = key;
  }

  add(entries) {
    if (entries.length === 0) return;
    const json = `{${entries.map(([placeholder, valueJson]) => `${JSON.stringify(placeholder)}:${valueJson}`).join(',')}}`;
    this.output.write(`${sealJson(json, this.key)}\n`);
  }

  end() {}
}

module.exports = { SealedMappingWriter };
