'use strict';

// textveil/ai-sdk with the real AI SDK and its OpenAI-compatible provider
// against a local Chat Completions server: prompts (text, tool calls, tool
// results) reach the server masked; text, tool calls and streamed deltas
// come back with the values; a prompt that cannot be masked is never sent.

const test = require('node:test');
const assert = require('node:assert/strict');

const { Anonymizer } = require('textveil');
const { privacyMiddleware } = require('textveil/ai-sdk');
const {
  startChatServer, completion, chunk, cutAt, SSN, CARD, MAIL, PERSON, RAW,
} = require('./support/chat-completions-server.cjs');

const anonymizer = new Anonymizer(['email', 'ssn', 'credit_card']);
const PIXEL = 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==';

const sdk = Promise.all([import('ai'), import('@ai-sdk/openai-compatible')]).then(([ai, provider]) => ({ ...ai, ...provider }));

async function setUp(t, answer, options = { anonymizer, customEntities: { PERSON: [PERSON] } }) {
  const { wrapLanguageModel, createOpenAICompatible } = await sdk;
  const server = await startChatServer(answer);
  t.after(() => server.close());
  const provider = createOpenAICompatible({ name: 'local', baseURL: server.baseURL, apiKey: 'test-key' });
  const model = wrapLanguageModel({ model: provider.chatModel('test-model'), middleware: privacyMiddleware(options) });
  return { server, model };
}

function placeholdersIn(raw) {
  const of = (label) => {
    const found = raw.match(new RegExp(`\\b${label}_[0-9a-f]{32}\\b`));
    return found === null ? undefined : found[0];
  };
  return { ssn: of('SSN'), card: of('CREDIT_CARD'), mail: of('EMAIL'), person: of('PERSON') };
}

function assertNoRawValue(request) {
  for (const value of RAW) assert.ok(!request.raw.includes(value), 'no raw value reaches the server');
}

const INSTRUCTIONS = `You help ${PERSON}.`;
const PROMPT = [
  {
    role: 'user',
    content: [
      { type: 'text', text: `My SSN is ${SSN}; mail ${MAIL}.` },
      { type: 'file', data: PIXEL, mediaType: 'image/png' },
    ],
  },
];

async function getTools(calls) {
  const { tool, jsonSchema } = await sdk;
  const inputSchema = jsonSchema({
    type: 'object',
    properties: { holder: { type: 'string' }, ssn: { type: 'string' } },
    required: ['holder', 'ssn'],
  });
  return {
    find_card: tool({
      description: 'Finds the card on file',
      inputSchema,
      execute: async (input) => {
        calls.push(input);
        return { card: CARD, owner: MAIL };
      },
    }),
  };
}

test('generateText over two steps: prompt, tool-call input and tool result go masked, text and input come back', async (t) => {
  const { generateText, isStepCount } = await sdk;
  const { server, model } = await setUp(t, (body, request) => {
    const p = placeholdersIn(request.raw);
    if (server.requests.length === 1) {
      const args = JSON.stringify({ holder: p.person, ssn: p.ssn });
      return { json: completion({ content: null, tool_calls: [{ id: 'call_77', type: 'function', function: { name: 'find_card', arguments: args } }] }, 'tool_calls') };
    }
    return { json: completion({ content: `Card ${p.card} belongs to ${p.person} (${p.mail}).` }) };
  });
  const calls = [];
  const before = structuredClone(PROMPT);
  const result = await generateText({ model, instructions: INSTRUCTIONS, messages: PROMPT, tools: await getTools(calls), stopWhen: isStepCount(2), maxRetries: 0 });
  assert.deepStrictEqual(PROMPT, before);

  assert.equal(server.requests.length, 2);
  for (const request of server.requests) assertNoRawValue(request);
  const [first, second] = server.requests.map((request) => request.body.messages);
  assert.ok(placeholdersIn(server.requests[0].raw).ssn, 'the first request carries placeholders');
  assert.equal(first[1].content[1].image_url.url, `data:image/png;base64,${PIXEL}`, 'the image goes as given');

  assert.deepEqual(calls, [{ holder: PERSON, ssn: SSN }], 'the tool ran with the values');
  const p = placeholdersIn(server.requests[1].raw);
  const call = second.find((m) => m.role === 'assistant').tool_calls[0];
  assert.equal(call.id, 'call_77');
  assert.deepEqual(JSON.parse(call.function.arguments), { holder: p.person, ssn: p.ssn });
  const toolResult = second.find((m) => m.role === 'tool');
  assert.equal(toolResult.tool_call_id, 'call_77');
  assert.deepEqual(JSON.parse(toolResult.content), { card: p.card, owner: p.mail });

  assert.equal(result.text, `Card ${CARD} belongs to ${PERSON} (${MAIL}).`);
  assert.deepEqual(result.steps[0].toolCalls.map((c) => c.input), [{ holder: PERSON, ssn: SSN }]);
});

test('streamText cut inside placeholders: text deltas and tool-input deltas come back whole', async (t) => {
  const { streamText } = await sdk;
  const { server, model } = await setUp(t, (body, request) => {
    const p = placeholdersIn(request.raw);
    const text = `Dear ${p.person}, SSN ${p.ssn} noted.`;
    const args = JSON.stringify({ holder: p.person, ssn: p.ssn });
    const chunks = [chunk({ role: 'assistant', content: '' })];
    for (const piece of cutAt(text, [text.indexOf(p.person) + 7, text.indexOf(p.ssn) + 30])) chunks.push(chunk({ content: piece }));
    chunks.push(chunk({ tool_calls: [{ index: 0, id: 'call_5', type: 'function', function: { name: 'find_card', arguments: '' } }] }));
    for (const piece of cutAt(args, [args.indexOf(p.person) + 3, args.indexOf(p.ssn) + 12, args.length - 1])) {
      chunks.push(chunk({ tool_calls: [{ index: 0, function: { arguments: piece } }] }));
    }
    chunks.push(chunk({}, 'tool_calls'));
    return { chunks };
  });
  const { jsonSchema, tool } = await sdk;
  const result = streamText({
    model,
    instructions: INSTRUCTIONS,
    messages: PROMPT,
    tools: { find_card: tool({ inputSchema: jsonSchema({ type: 'object' }) }) },
    maxRetries: 0,
  });
  const textDeltas = [];
  let inputText = '';
  for await (const part of result.fullStream) {
    if (part.type === 'text-delta') textDeltas.push(part.text);
    if (part.type === 'tool-input-delta') inputText += part.delta;
    if (part.type === 'error') throw part.error;
  }
  assertNoRawValue(server.requests[0]);
  assert.ok(textDeltas.length >= 3, 'the text came in pieces');
  assert.equal(textDeltas.join(''), `Dear ${PERSON}, SSN ${SSN} noted.`);
  assert.deepEqual(JSON.parse(inputText), { holder: PERSON, ssn: SSN });
  const [call] = await result.toolCalls;
  assert.equal(call.toolCallId, 'call_5');
  assert.deepEqual(call.input, { holder: PERSON, ssn: SSN });
});

test('a prompt that cannot be masked is not sent: a MaskingFailed error with the cause', async (t) => {
  const { generateText, streamText } = await sdk;
  const { server, model } = await setUp(t, () => ({ json: completion({ content: 'never' }) }), {
    anonymizer,
    customEntities: { PERSON: PERSON },
  });
  const failures = [];
  try {
    await generateText({ model, instructions: INSTRUCTIONS, messages: PROMPT, maxRetries: 0 });
  } catch (error) {
    failures.push(error);
  }
  const streamed = streamText({ model, instructions: INSTRUCTIONS, messages: PROMPT, maxRetries: 0, onError: () => {} });
  for await (const part of streamed.fullStream) if (part.type === 'error') failures.push(part.error);
  assert.equal(failures.length, 2);
  for (const error of failures) {
    assert.equal(error.code, 'MaskingFailed');
    assert.equal(error.message, 'Masking failed: the request was not sent');
    assert.equal(error.cause.code, 'InvalidArg');
  }
  assert.equal(server.requests.length, 0, 'the server received nothing');
});

test('params this middleware did not mask are never sent', async () => {
  const middleware = privacyMiddleware({ anonymizer });
  let sent = 0;
  const send = async () => {
    sent += 1;
    return { content: [] };
  };
  const params = { prompt: [{ role: 'user', content: [{ type: 'text', text: SSN }] }] };
  await assert.rejects(middleware.wrapGenerate({ doGenerate: send, doStream: send, params }), { code: 'MaskingFailed' });
  await assert.rejects(middleware.wrapStream({ doGenerate: send, doStream: send, params }), { code: 'MaskingFailed' });
  assert.equal(sent, 0);
  assert.equal(middleware.specificationVersion, 'v4');
  assert.equal((await import('textveil/ai-sdk')).privacyMiddleware, privacyMiddleware);
});

test('wrapStream: one restorer per id, held text out before its block ends, tool input with JSON escaping', async () => {
  const { ReadableStream } = require('node:stream/web');
  const middleware = privacyMiddleware({ anonymizer, customEntities: { PERSON: [PERSON] } });
  const params = await middleware.transformParams({
    type: 'stream',
    params: { prompt: [{ role: 'user', content: [{ type: 'text', text: `${PERSON} ${SSN} ${MAIL}` }] }] },
  });
  const p = placeholdersIn(JSON.stringify(params.prompt));
  const args = JSON.stringify({ holder: p.person, list: [p.mail] });
  const parts = [
    { type: 'stream-start', warnings: [] },
    { type: 'text-start', id: 't1' },
    { type: 'text-start', id: 't2' },
    { type: 'text-delta', id: 't1', delta: `Dear ${p.person.slice(0, 9)}` },
    { type: 'text-delta', id: 't2', delta: p.ssn.slice(0, 20) },
    { type: 'text-delta', id: 't1', delta: `${p.person.slice(9)}, ${p.ssn.slice(0, 6)}` },
    { type: 'text-delta', id: 't2', delta: `${p.ssn.slice(20)} ${p.mail.slice(0, 7)}` },
    { type: 'text-end', id: 't1' },
    { type: 'reasoning-start', id: 'r1' },
    { type: 'reasoning-delta', id: 'r1', delta: `mail ${p.mail.slice(0, 15)}` },
    { type: 'reasoning-delta', id: 'r1', delta: p.mail.slice(15) },
    { type: 'reasoning-end', id: 'r1' },
    { type: 'tool-input-start', id: 'c1', toolName: 'f' },
    ...cutAt(args, [args.indexOf(p.person) + 4, args.indexOf(p.mail) + 11]).map((delta) => ({ type: 'tool-input-delta', id: 'c1', delta })),
    { type: 'tool-input-end', id: 'c1' },
    { type: 'tool-call', toolCallId: 'c1', toolName: 'f', input: args },
    { type: 'tool-input-start', id: 'c2', toolName: 'g', inputEncoding: 'text' },
    { type: 'tool-input-delta', id: 'c2', delta: `grep ${p.person}` },
    { type: 'tool-input-end', id: 'c2' },
    { type: 'finish', finishReason: { unified: 'stop', raw: 'stop' }, usage: {} },
  ];
  const before = structuredClone(parts);
  const { stream } = await middleware.wrapStream({
    doGenerate: async () => assert.fail('not called'),
    doStream: async () => ({ stream: new ReadableStream({ start: (c) => { for (const part of parts) c.enqueue(part); c.close(); } }) }),
    params,
  });
  const out = [];
  for await (const part of stream) out.push(part);
  assert.deepStrictEqual(parts, before);

  const joined = (type, id) => out.filter((part) => part.type === type && part.id === id).map((part) => part.delta).join('');
  const endOf = (type, id) => out.findIndex((part) => part.type === type && part.id === id);
  const lastDelta = (type, id) => out.findLastIndex((part) => part.type === type && part.id === id);
  assert.equal(joined('text-delta', 't1'), `Dear ${PERSON}, ${p.ssn.slice(0, 6)}`);
  assert.ok(lastDelta('text-delta', 't1') < endOf('text-end', 't1'), 'what t1 held went out before its end');
  assert.equal(joined('text-delta', 't2'), `${SSN} ${p.mail.slice(0, 7)}`, 't2 never ended: its text still comes whole');
  assert.ok(lastDelta('text-delta', 't2') < out.findIndex((part) => part.type === 'finish'));
  assert.equal(joined('reasoning-delta', 'r1'), `mail ${MAIL}`);
  assert.deepEqual(JSON.parse(joined('tool-input-delta', 'c1')), { holder: PERSON, list: [MAIL] });
  assert.ok(lastDelta('tool-input-delta', 'c1') < endOf('tool-input-end', 'c1'));
  assert.deepEqual(JSON.parse(out.find((part) => part.type === 'tool-call').input), { holder: PERSON, list: [MAIL] });
  assert.equal(joined('tool-input-delta', 'c2'), `grep ${PERSON}`, 'text-encoded input is restored without JSON escaping');
  assert.deepEqual(out.filter((part) => !part.type.endsWith('-delta') && part.type !== 'tool-call'), before.filter((part) => !part.type.endsWith('-delta') && part.type !== 'tool-call'));
});
