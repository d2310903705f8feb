'use strict';

const MIB = 1024 * 1024;
const REDRAW_MS = 100;

// Drawn on standard error over one line, only for a terminal: a pipe or a
// log file would fill with carriage returns. Shows bytes and names, never
// the text.
class ProgressBar {
  constructor(stream, { label, total }) {
    this.stream = stream;
    this.label = label;
    this.total = total;
    this.done = 0;
    this.drawnAt = 0;
    this.shown = false;
  }

  advance(bytes) {
    this.done += bytes;
    const now = Date.now();
    if (now - this.drawnAt < REDRAW_MS && this.done !== this.total) return;
    this.drawnAt = now;
    this.draw();
  }

  draw() {
    const width = this.stream.columns > 0 ? this.stream.columns : 80;
    const amount = this.total === undefined
      ? `${mib(this.done)} MiB`
      : `${Math.floor((100 * this.done) / Math.max(this.total, 1))}% ${mib(this.done)}/${mib(this.total)} MiB`;
    let line = `${this.label} ${amount}`;
    const barWidth = Math.min(40, width - line.length - 4);
    if (this.total !== undefined && barWidth >= 10) {
      const filled = Math.round((barWidth * Math.min(this.done, this.total)) / Math.max(this.total, 1));
      line = `${this.label} [${'#'.repeat(filled)}${'-'.repeat(barWidth - filled)}] ${amount}`;
    }
    this.stream.write(`\r${line.slice(0, width - 1)}\x1b[K`);
    this.shown = true;
  }

  clear() {
    if (this.shown) this.stream.write('\r\x1b[K');
    this.shown = false;
  }
}

function mib(bytes) {
  return (bytes / MIB).toFixed(1);
}

// A bar only for a terminal, without --quiet, and for an input of more than
// one chunk (of unknown size: once more than one chunk has been read).
function createProgress({ stream, quiet, label, total, chunkBytes }) {
  if (quiet || !stream.isTTY) return null;
  if (total !== undefined && total <= chunkBytes) return null;
  const bar = new ProgressBar(stream, { label, total });
  return {
    advance(bytes) {
      if (total !== undefined || bar.done + bytes > chunkBytes) bar.advance(bytes);
      else bar.done += bytes;
    },
    clear: () => bar.clear(),
  };
}

module.exports = { createProgress };
