'use strict';

const { sealJson } = require('../../lib/sealed-mapping');

// The mapping as JSON Lines, for output that goes out as it is masked: each
// line an object of the placeholders drawn since the line before. append()
// is called before the text that uses them is written, so a run killed at
// any point leaves an entry for every placeholder it wrote.
class MappingLog {
  // `sealKey`: each line sealed with it (--seal), or null.
  constructor(output, session, sealKey = null) {
    this.output = output;
    this.session = session;
    this.sealKey = sealKey;
    this.entries = 0;
  }

  append() {
    const added = this.session.mappingFrom(this.entries);
    const count = Object.keys(added).length;
    if (count === 0) return;
    const line = JSON.stringify(added);
    this.output.write(`${this.sealKey === null ? line : sealJson(line, this.sealKey)}\n`);
    this.entries += count;
  }
}

module.exports = { MappingLog };
