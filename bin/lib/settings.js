'use strict';

const { UsageError } = require('./cli-errors');

// Measured on a 50 MB log (bench/cli): 1 MiB chunks mask faster than
// 4 MiB ones, with one job and with workers, and hold less memory.
const DEFAULT_CHUNK_BYTES = 1024 * 1024;
const MAX_JOBS = 256;

// Digits only: Number() would also take a sign, a point, an exponent or
// white space.
const wholeNumber = (value) => (/^\d+$/.test(value) ? Number(value) : NaN);

function parseJobs(value) {
  if (value === undefined) return 1;
  const jobs = wholeNumber(value);
  if (!(jobs >= 1 && jobs <= MAX_JOBS)) throw new UsageError(`--jobs takes a whole number from 1 to ${MAX_JOBS}`, 'mask');
  return jobs;
}

// Mostly for tests, which need chunk boundaries without huge files; also a
// way to cap memory on a small machine.
function chunkBytesFromEnvironment(environment = process.env) {
  const value = environment.TEXTVEIL_CHUNK_BYTES;
  if (value === undefined || value === '') return DEFAULT_CHUNK_BYTES;
  const bytes = wholeNumber(value);
  if (!(bytes >= 1 && Number.isSafeInteger(bytes))) {
    throw new UsageError('TEXTVEIL_CHUNK_BYTES must be a whole number of bytes, 1 or more');
  }
  return bytes;
}

module.exports = { parseJobs, chunkBytesFromEnvironment };
