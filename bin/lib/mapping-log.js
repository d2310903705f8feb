'use strict';

// The mapping as JSON Lines, for output that goes out as it is masked: each
// line an object of the placeholders drawn since the line before. append()
// is called before the text that uses them is written, so a run killed at
// any point leaves an entry for every placeholder it wrote.
class MappingLog {
  // `lineOf(mapping)`: the line written for some new entries (sealed ones,
  // with --seal).
  constructor(output, session, lineOf = JSON.stringify) {
    this.output = output;
    this.session = session;
    this.lineOf = lineOf;
    this.entries = 0;
  }

  append() {
    const added = this.session.mappingFrom(this.entries);
    const count = Object.keys(added).length;
    if (count === 0) return;
    this.output.write(`${this.lineOf(added)}\n`);
    this.entries += count;
  }
}

module.exports = { MappingLog };
