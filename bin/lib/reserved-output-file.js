'use strict';

const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const { Failure } = require('./cli-errors');
const { describeFsError } = require('./fs-error-text');

const open = new Set();

// An output file that is reserved before any input is read, so that a taken
// name fails at once, and that disappears again if the run fails.
// Without force the target itself is created exclusively; with force a
// temporary file beside it is, and a rename replaces the target at the end,
// so the old file stays whole until the new one is complete.
class ReservedOutputFile {
  constructor(target, { force, mode, what }) {
    // --force replaces regular files only: never a device node, a pipe, or
    // whatever a symbolic link points to (such as the process's own output).
    if (force) refuseIfNotRegular(target, what);
    this.target = target;
    this.what = what;
    this.path = force ? temporaryPathBeside(target) : target;
    this.committed = false;
    // Set by a caller whose file must outlive a failed run once it covers
    // text already written: it writes the file's end and returns true, and
    // the file is then committed instead of removed.
    this.finishOnAbort = null;
    try {
      this.fd = fs.openSync(this.path, 'wx', mode);
    } catch (error) {
      if (error.code === 'EEXIST' && !force) throw new Failure(`${what} ${target} already exists; use --force to replace it`);
      throw new Failure(`cannot create ${what} ${target}: ${describeFsError(error)}`);
    }
    open.add(this);
    try {
      // The umask may only have removed bits; make the mode exact.
      if (mode !== undefined) fs.fchmodSync(this.fd, mode);
    } catch (error) {
      this.abort();
      throw new Failure(`cannot create ${what} ${target}: ${describeFsError(error)}`);
    }
  }

  write(text) {
    const bytes = Buffer.from(text);
    try {
      for (let done = 0; done < bytes.length;) done += fs.writeSync(this.fd, bytes, done);
    } catch (error) {
      throw new Failure(`cannot write ${this.what} ${this.target}: ${describeFsError(error)}`);
    }
  }

  // For a file written as the run goes (the line-buffered mapping): it
  // takes the target's place now, and stays whatever becomes of the run,
  // since it must cover the text already written.
  publish() {
    try {
      if (this.path !== this.target) fs.renameSync(this.path, this.target);
    } catch (error) {
      this.abort();
      throw new Failure(`cannot create ${this.what} ${this.target}: ${describeFsError(error)}`);
    }
    this.path = this.target;
    this.published = true;
  }

  commit() {
    try {
      fs.fsyncSync(this.fd);
      fs.closeSync(this.fd);
      this.fd = undefined;
      if (this.path !== this.target) fs.renameSync(this.path, this.target);
    } catch (error) {
      throw new Failure(`cannot write ${this.what} ${this.target}: ${describeFsError(error)}`);
    }
    open.delete(this);
    this.committed = true;
  }

  // A committed or published file stays: it matches the text already written.
  abort() {
    if (this.committed) return;
    if (this.finishOnAbort !== null && this.fd !== undefined && this.finishUnlessFailing()) return;
    if (this.fd !== undefined) fs.closeSync(this.fd);
    this.fd = undefined;
    if (!this.published) fs.rmSync(this.path, { force: true });
    open.delete(this);
  }
}

ReservedOutputFile.prototype.finishUnlessFailing = function finishUnlessFailing() {
  try {
    if (!this.finishOnAbort()) return false;
    this.commit();
    return true;
  } catch {
    return false;
  }
};

function refuseIfNotRegular(target, what) {
  let stat;
  try {
    stat = fs.lstatSync(target);
  } catch {
    return; // nothing there: it will be created
  }
  if (!stat.isFile()) {
    const kind = stat.isSymbolicLink() ? 'a symbolic link' : stat.isDirectory() ? 'a directory' : 'not a regular file';
    throw new Failure(`${what} ${target} is ${kind}; --force replaces regular files only`);
  }
}

function temporaryPathBeside(target) {
  const name = `.${path.basename(target)}.${process.pid}.${crypto.randomBytes(6).toString('hex')}.tmp`;
  return path.join(path.dirname(target), name);
}

function abortAllOutputs() {
  for (const output of [...open]) output.abort();
}

module.exports = { ReservedOutputFile, abortAllOutputs };
