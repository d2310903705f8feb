'use strict';
// textveil/ai-sdk: a language-model middleware for the AI SDK's
// wrapLanguageModel (LanguageModelV4Middleware). transformParams masks the
// prompt; wrapGenerate and wrapStream restore what the model returns
// through the same session, found by the params transformParams made.
const { readAdapterOptions } = require('./adapter-options');
const { maskingFailed } = require('./masking-failed');
const { maskPrompt } = require('./ai-sdk-prompt');
const { restoringStream } = require('./ai-sdk-stream');

function restoredContent(session, content) {
  if (!Array.isArray(content)) return content;
  let json = null;
  return content.map((part) => {
    switch (part?.type) {
      case 'text':
      case 'reasoning':
        return typeof part.text === 'string' ? { ...part, text: session.deanonymize(part.text) } : part;
      case 'tool-call':
        // The input is JSON text: values come back escaped, so it still parses.
        if (typeof part.input !== 'string') return part;
        if (json === null) json = session.restorer({ escape: 'json' });
        return { ...part, input: json.restore(part.input) };
      case 'tool-result':
        return { ...part, result: session.restoreJson(part.result) };
      default:
        return part;
    }
  });
}

function privacyMiddleware(options) {
  const settings = readAdapterOptions(options, 'privacyMiddleware');
  const sessions = new WeakMap();

  // Params this middleware did not mask are never sent.
  const sessionOf = (params) => {
    const session = sessions.get(params);
    if (session === undefined) {
      const cause = new TypeError('the call params were not made by this middleware\'s transformParams');
      cause.code = 'InvalidArg';
      throw maskingFailed(cause);
    }
    return session;
  };

  return {
    specificationVersion: 'v4',
    async transformParams({ params }) {
      const session = settings.sessionFor();
      let prompt;
      try {
        prompt = maskPrompt(session, params.prompt, settings.masking);
      } catch (cause) {
        throw maskingFailed(cause);
      }
      const masked = { ...params, prompt };
      sessions.set(masked, session);
      return masked;
    },
    async wrapGenerate({ doGenerate, params }) {
      const session = sessionOf(params);
      const result = await doGenerate();
      return { ...result, content: restoredContent(session, result.content) };
    },
    async wrapStream({ doStream, params }) {
      const session = sessionOf(params);
      const result = await doStream();
      return { ...result, stream: result.stream.pipeThrough(restoringStream(session)) };
    },
  };
}

module.exports = { privacyMiddleware };
