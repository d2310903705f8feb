'use strict';

const path = require('node:path');
const { Worker } = require('node:worker_threads');
const { Failure } = require('./cli-errors');
const { createSessionMasker } = require('./mask-text');
const { PlaceholderMerger } = require('./placeholder-merge');

// mask(text) returns a promise of the chunk's masked text (and entities,
// when asked for); `placeholders` merges, names and lists the placeholders.
// With one job the work is done at once in this thread; with more, in up to
// `jobs` workers, started only as the queue needs them. Callers await results
// in the order they asked for them.
function createMaskPool({ detection, terms, jobs, withEntities }) {
  if (jobs === 1) {
    const { session, mask } = createSessionMasker(detection, terms, { withEntities });
    return {
      capacity: 1,
      placeholders: new SessionPlaceholders(session),
      mask: (text) => {
        try {
          return Promise.resolve(mask(text));
        } catch (error) {
          return Promise.reject(maskingFailure(error));
        }
      },
      close: async () => {},
    };
  }
  return new WorkerMaskPool({ detection, terms, jobs, withEntities });
}

// One session gives a value one placeholder in every chunk: nothing to
// merge, and the mapping is the session's.
class SessionPlaceholders {
  constructor(session) {
    this.session = session;
    this.chunkMapping = null;
    this.byValue = null;
    this.taken = 0;
  }

  merge({ anonymizedText, mapping }) {
    this.chunkMapping = mapping;
    this.byValue = null;
    return anonymizedText;
  }

  placeholderFor(value) {
    if (this.byValue === null) {
      this.byValue = new Map(Object.entries(this.chunkMapping ?? {}).map(([placeholder, v]) => [v, placeholder]));
    }
    return this.byValue.get(value);
  }

  // As the merger's: [placeholder, value as JSON].
  takeNewEntries() {
    const added = Object.entries(this.session.mappingFrom(this.taken));
    this.taken += added.length;
    return added.map(([placeholder, value]) => [placeholder, JSON.stringify(value)]);
  }
}

class WorkerMaskPool {
  constructor({ detection, terms, jobs, withEntities }) {
    this.workerData = { detection, terms, withEntities };
    this.placeholders = new PlaceholderMerger();
    this.jobs = jobs;
    this.capacity = 2 * jobs; // keeps every worker busy while results are written
    this.idle = [];
    this.workers = [];
    this.queue = [];
    this.tasks = new Map();
    this.nextId = 0;
    this.broken = null;
  }

  mask(text) {
    if (this.broken) return Promise.reject(this.broken);
    const id = this.nextId++;
    const promise = new Promise((resolve, reject) => this.tasks.set(id, { resolve, reject, text }));
    this.queue.push(id);
    this.dispatch();
    return promise;
  }

  dispatch() {
    while (this.queue.length > 0) {
      if (this.idle.length === 0 && this.workers.length < this.jobs) this.startWorker();
      const worker = this.idle.pop();
      if (!worker) return;
      const id = this.queue.shift();
      const task = this.tasks.get(id);
      worker.current = id;
      worker.postMessage({ id, text: task.text });
      task.text = undefined;
    }
  }

  startWorker() {
    const worker = new Worker(path.join(__dirname, 'mask-worker.js'), { workerData: this.workerData });
    worker.on('message', ({ id, result, error }) => {
      const task = this.tasks.get(id);
      this.tasks.delete(id);
      worker.current = undefined;
      this.idle.push(worker);
      if (error) task.reject(maskingFailure(error));
      else task.resolve(result);
      this.dispatch();
    });
    worker.on('error', (error) => this.fail(maskingFailure(error)));
    worker.on('exit', (code) => {
      if (!this.closing) this.fail(new Failure(`a masking worker stopped (exit code ${code})`));
    });
    this.workers.push(worker);
    this.idle.push(worker);
  }

  fail(failure) {
    this.broken = this.broken || failure;
    for (const task of this.tasks.values()) task.reject(this.broken);
    this.tasks.clear();
    this.queue = [];
  }

  async close() {
    this.closing = true;
    await Promise.all(this.workers.map((worker) => worker.terminate()));
  }
}

function maskingFailure(error) {
  if (error instanceof Failure) return error;
  const code = error && error.code ? ` (${error.code})` : '';
  return new Failure(`masking failed${code}: ${error && error.message}`);
}

module.exports = { createMaskPool };
