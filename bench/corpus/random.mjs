// The corpora's random source: seeded, so they depend neither on
// Math.random nor on the Node version.
import { createRequire } from 'node:module';

export const { mulberry32 } = createRequire(import.meta.url)('../../test/support/mulberry32.cjs');

export class Rng {
  constructor(seed) {
    this.next = mulberry32(seed);
  }
  int(below) {
    return Math.floor(this.next() * below);
  }
  between(low, high) {
    return low + this.int(high - low + 1);
  }
  chance(p) {
    return this.next() < p;
  }
  pick(items) {
    return items[this.int(items.length)];
  }
  digits(count) {
    let s = '';
    for (let i = 0; i < count; i++) s += String.fromCharCode(48 + this.int(10));
    return s;
  }
  shuffle(items) {
    for (let i = items.length - 1; i > 0; i--) {
      const j = this.int(i + 1);
      [items[i], items[j]] = [items[j], items[i]];
    }
    return items;
  }
}
