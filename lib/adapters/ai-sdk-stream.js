'use strict';
// Restoring an AI SDK stream (LanguageModelV4StreamPart): one session
// restorer per text, reasoning and tool-input id. Tool-input deltas are JSON
// text unless their start says otherwise, so they are restored with JSON
// escaping. What a restorer holds back goes out as one more delta before
// the block's end part, or before `finish` (or the stream's end) for a
// block that never ended.
const { TransformStream } = require('node:stream/web');

const BLOCKS = {
  'text-start': { kind: 'text', delta: 'text-delta' },
  'text-delta': { kind: 'text', delta: 'text-delta' },
  'text-end': { kind: 'text', delta: 'text-delta' },
  'reasoning-start': { kind: 'reasoning', delta: 'reasoning-delta' },
  'reasoning-delta': { kind: 'reasoning', delta: 'reasoning-delta' },
  'reasoning-end': { kind: 'reasoning', delta: 'reasoning-delta' },
  'tool-input-start': { kind: 'tool-input', delta: 'tool-input-delta' },
  'tool-input-delta': { kind: 'tool-input', delta: 'tool-input-delta' },
  'tool-input-end': { kind: 'tool-input', delta: 'tool-input-delta' },
};

function restoringStream(session) {
  const open = new Map();
  let json = null;
  const jsonRestorer = () => (json === null ? (json = session.restorer({ escape: 'json' })) : json);

  const blockOf = (part, block) => {
    const key = `${block.kind}\0${part.id}`;
    let entry = open.get(key);
    if (entry === undefined) {
      const asJson = block.kind === 'tool-input' && part.inputEncoding !== 'text';
      entry = { id: part.id, deltaType: block.delta, restorer: session.restorer(asJson ? { escape: 'json' } : undefined) };
      open.set(key, entry);
    }
    return { key, entry };
  };
  const release = (key, entry, controller) => {
    open.delete(key);
    const held = entry.restorer.end();
    if (held !== '') controller.enqueue({ type: entry.deltaType, id: entry.id, delta: held });
  };
  const releaseAll = (controller) => {
    for (const [key, entry] of [...open]) release(key, entry, controller);
  };

  return new TransformStream({
    transform(part, controller) {
      const block = part !== null && typeof part === 'object' ? BLOCKS[part.type] : undefined;
      if (block !== undefined) {
        const { key, entry } = blockOf(part, block);
        if (part.type === block.delta) {
          controller.enqueue({ ...part, delta: entry.restorer.write(part.delta) });
          return;
        }
        if (part.type.endsWith('-end')) release(key, entry, controller);
        controller.enqueue(part);
        return;
      }
      switch (part?.type) {
        case 'tool-call':
          controller.enqueue({ ...part, input: jsonRestorer().restore(part.input) });
          return;
        case 'tool-result':
          controller.enqueue({ ...part, result: session.restoreJson(part.result) });
          return;
        case 'finish':
          releaseAll(controller);
          controller.enqueue(part);
          return;
        default:
          controller.enqueue(part);
      }
    },
    flush: releaseAll,
  });
}

module.exports = { restoringStream };
