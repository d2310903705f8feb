'use strict';
// Restoring a streamed chat completion chunk by chunk. Each choice has its
// own restorers (content, refusal, and one per tool call, keyed by the
// call's `index`, whose arguments are JSON text and so are restored with
// JSON escaping); what a restorer holds back (the start of what may be a
// placeholder) goes out in the chunk that carries that choice's
// finish_reason, or from end() when the stream stopped before one.
const { isObject } = require('./masked-places');

class ChatChunkRestorer {
  #session;
  #choices = new Map();
  #envelope = null;

  constructor(session) {
    this.#session = session;
  }

  #stateOf(index) {
    let state = this.#choices.get(index);
    if (state === undefined) {
      state = { content: null, refusal: null, toolCalls: new Map() };
      this.#choices.set(index, state);
    }
    return state;
  }

  #textRestorer(state, field) {
    if (state[field] === null) state[field] = this.#session.restorer();
    return state[field];
  }

  #argumentsRestorer(state, index) {
    let restorer = state.toolCalls.get(index);
    if (restorer === undefined) {
      restorer = this.#session.restorer({ escape: 'json' });
      state.toolCalls.set(index, restorer);
    }
    return restorer;
  }

  #restoredToolCalls(state, toolCalls) {
    return toolCalls.map((call, position) => {
      if (!isObject(call) || !isObject(call.function) || typeof call.function.arguments !== 'string') return call;
      const index = call.index ?? position;
      const restored = this.#argumentsRestorer(state, index).write(call.function.arguments);
      return { ...call, function: { ...call.function, arguments: restored } };
    });
  }

  // The held text of one choice, added to `delta`; the choice's restorers
  // are done with.
  #release(index, delta) {
    const state = this.#choices.get(index);
    if (state === undefined) return delta;
    this.#choices.delete(index);
    const out = { ...delta };
    for (const field of ['content', 'refusal']) {
      const held = state[field] === null ? '' : state[field].end();
      if (held !== '') out[field] = (typeof out[field] === 'string' ? out[field] : '') + held;
    }
    for (const [callIndex, restorer] of state.toolCalls) {
      const held = restorer.end();
      if (held === '') continue;
      const calls = Array.isArray(out.tool_calls) ? out.tool_calls.slice() : [];
      const at = calls.findIndex((call) => isObject(call) && call.index === callIndex);
      if (at === -1) {
        calls.push({ index: callIndex, function: { arguments: held } });
      } else {
        const call = calls[at];
        const fn = isObject(call.function) ? call.function : {};
        const before = typeof fn.arguments === 'string' ? fn.arguments : '';
        calls[at] = { ...call, function: { ...fn, arguments: before + held } };
      }
      out.tool_calls = calls;
    }
    return out;
  }

  #restoredChoice(choice, position) {
    if (!isObject(choice)) return choice;
    const index = choice.index ?? position;
    const state = this.#stateOf(index);
    let delta = choice.delta;
    if (isObject(delta)) {
      delta = { ...delta };
      if (typeof delta.content === 'string') delta.content = this.#textRestorer(state, 'content').write(delta.content);
      if (typeof delta.refusal === 'string') delta.refusal = this.#textRestorer(state, 'refusal').write(delta.refusal);
      if (Array.isArray(delta.tool_calls)) delta.tool_calls = this.#restoredToolCalls(state, delta.tool_calls);
    }
    if (choice.finish_reason !== undefined && choice.finish_reason !== null) {
      delta = this.#release(index, isObject(delta) ? delta : {});
    }
    return { ...choice, delta };
  }

  restore(chunk) {
    if (!isObject(chunk) || !Array.isArray(chunk.choices)) return chunk;
    const { choices: _choices, usage: _usage, ...envelope } = chunk;
    this.#envelope = envelope;
    return { ...chunk, choices: chunk.choices.map((choice, position) => this.#restoredChoice(choice, position)) };
  }

  // A chunk with what is still held, for a stream that ended before every
  // choice had its finish_reason; null when nothing is held.
  end() {
    const choices = [];
    for (const index of [...this.#choices.keys()]) {
      const delta = this.#release(index, {});
      if (Object.keys(delta).length > 0) choices.push({ index, delta, finish_reason: null });
    }
    if (choices.length === 0) return null;
    return { ...this.#envelope, choices };
  }
}

module.exports = { ChatChunkRestorer };
