// Text assembled piece by piece, with the byte spans of planted traps
// (numbers that look like personal data and are not) recorded as they are
// written.

export class TextBuilder {
  constructor() {
    this.parts = [];
    this.bytes = 0;
    this.traps = [];
  }
  add(text) {
    this.parts.push(text);
    this.bytes += Buffer.byteLength(text);
    return this;
  }
  trap(kind, text) {
    this.traps.push({ kind, start: this.bytes, end: this.bytes + Buffer.byteLength(text), text });
    return this.add(text);
  }
  text() {
    return this.parts.join('');
  }
}

export const TRAP_KINDS = {
  sixDigits: 'six-digit run',
  luhnFailing16: 'Luhn-failing 16-digit number',
  octetOver255: 'dotted quad with an octet above 255',
};
