'use strict';
// textveil/openai: an openai client whose chat.completions.create masks the
// request's messages before anything is sent and restores what comes back,
// a completion's messages or every chunk of a stream. The rest of the
// client is the client's own.
const { readAdapterOptions } = require('./adapter-options');
const { maskingFailed } = require('./masking-failed');

function restoredCompletion(session, completion) {
  if (completion === null || typeof completion !== 'object' || !Array.isArray(completion.choices)) return completion;
  const choices = completion.choices.map((choice) =>
    choice !== null && typeof choice === 'object' && choice.message !== null && typeof choice.message === 'object'
      ? { ...choice, message: session.restoreMessage(choice.message) }
      : choice,
  );
  return { ...completion, choices };
}

// A new stream of the SDK's own class over the restored chunks, so its
// tee(), toReadableStream() and controller work as on the original.
function restoredStream(session, stream) {
  const restorer = session.deltaRestorer();
  async function* chunks() {
    for await (const chunk of stream) yield restorer.restore(chunk);
    const held = restorer.end();
    if (held !== null) yield held;
  }
  const SdkStream = stream.constructor;
  return new SdkStream(chunks, stream.controller);
}

function privateCompletions(completions, settings, wrappedClient) {
  function create(body, requestOptions) {
    const session = settings.sessionFor();
    let masked;
    try {
      if (body === null || typeof body !== 'object') throw new TypeError('the request body must be an object');
      masked = { ...body, messages: session.anonymizeMessages(body.messages, settings.masking) };
    } catch (cause) {
      throw maskingFailed(cause);
    }
    const call = completions.create(masked, requestOptions);
    const restore = (result) => (masked.stream ? restoredStream(session, result) : restoredCompletion(session, result));
    // The SDK's own way to transform a call's result keeps what its promise
    // offers (withResponse(), asResponse(), the request id).
    return typeof call._thenUnwrap === 'function' ? call._thenUnwrap(restore) : Promise.resolve(call).then(restore);
  }
  return new Proxy(completions, {
    get(target, key, receiver) {
      if (key === 'create') return create;
      // The SDK's helpers (stream, parse, runTools) call create through
      // this; they get the wrapped client, so they mask as create does.
      if (key === '_client') return wrappedClient();
      return Reflect.get(target, key, receiver);
    },
  });
}

function privateClient(client, settings) {
  let wrapped;
  const completions = privateCompletions(client.chat.completions, settings, () => wrapped);
  const chat = new Proxy(client.chat, {
    get: (target, key) => (key === 'completions' ? completions : Reflect.get(target, key, target)),
  });
  // The client keeps private fields: its methods run on the client itself.
  const bound = new Map();
  wrapped = new Proxy(client, {
    get(target, key) {
      if (key === 'chat') return chat;
      if (key === 'withOptions') return (...args) => privateClient(target.withOptions(...args), settings);
      const value = Reflect.get(target, key, target);
      if (typeof value !== 'function' || key === 'constructor') return value;
      let method = bound.get(value);
      if (method === undefined) {
        method = value.bind(target);
        bound.set(value, method);
      }
      return method;
    },
  });
  return wrapped;
}

function withPrivacy(client, options) {
  const settings = readAdapterOptions(options, 'withPrivacy');
  const completions = client?.chat?.completions;
  if (completions === null || typeof completions !== 'object' || typeof completions.create !== 'function') {
    const error = new TypeError('withPrivacy: the client has no chat.completions.create');
    error.code = 'InvalidArg';
    throw error;
  }
  return privateClient(client, settings);
}

module.exports = { withPrivacy };
