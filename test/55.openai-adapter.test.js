'use strict';

// textveil/openai with the real openai SDK against a local Chat Completions
// server: what the server receives carries placeholders and no raw value,
// what the caller gets back carries the values, streamed or not, tool
// calls included; a request that cannot be masked is never sent.

const test = require('node:test');
const assert = require('node:assert/strict');
const { OpenAI } = require('openai');

const { Anonymizer } = require('textveil');
const { withPrivacy } = require('textveil/openai');
const {
  startChatServer, completion, chunk, cutAt, SSN, CARD, MAIL, PERSON, RAW,
} = require('./support/chat-completions-server.cjs');

const anonymizer = new Anonymizer(['email', 'ssn', 'credit_card']);

const IMAGE = { type: 'image_url', image_url: { url: 'data:image/png;base64,iVBORw0KGgo=', detail: 'low' } };
const MESSAGES = [
  { role: 'system', content: 'You help with payments.' },
  { role: 'user', content: [{ type: 'text', text: `I am ${PERSON}, SSN ${SSN}, mail ${MAIL}.` }, IMAGE] },
  {
    role: 'assistant',
    content: null,
    tool_calls: [{ id: 'call_abc', type: 'function', function: { name: 'find_card', arguments: JSON.stringify({ ssn: SSN }) } }],
  },
  { role: 'tool', tool_call_id: 'call_abc', content: `Card on file: ${CARD}` },
];

function placeholdersIn(raw) {
  const of = (label) => {
    const found = raw.match(new RegExp(`\\b${label}_[0-9a-f]{32}\\b`));
    assert.ok(found, `the request carries a ${label} placeholder`);
    return found[0];
  };
  return { ssn: of('SSN'), card: of('CREDIT_CARD'), mail: of('EMAIL'), person: of('PERSON') };
}

function assertMasked(request) {
  for (const value of RAW) assert.ok(!request.raw.includes(value), 'no raw value reaches the server');
  const sent = request.body.messages;
  assert.deepEqual(sent[1].content[1], IMAGE, 'the image part is forwarded as given');
  assert.equal(sent[2].tool_calls[0].id, 'call_abc');
  assert.equal(sent[3].tool_call_id, 'call_abc');
  assert.deepEqual(JSON.parse(sent[2].tool_calls[0].function.arguments), { ssn: placeholdersIn(request.raw).ssn });
  return placeholdersIn(request.raw);
}

// The model's answer, made of the placeholders it was sent.
const answerText = (p) => `Dear ${p.person}, card ${p.card} is linked to ${p.mail}.`;
const answerArgs = (p) => JSON.stringify({ holder: p.person, ssn: p.ssn, notify: [p.mail] });
const restoredText = `Dear ${PERSON}, card ${CARD} is linked to ${MAIL}.`;
const restoredArgs = { holder: PERSON, ssn: SSN, notify: [MAIL] };

async function withServer(t, answer) {
  const server = await startChatServer(answer);
  t.after(() => server.close());
  const client = new OpenAI({ apiKey: 'test-key', baseURL: server.baseURL, maxRetries: 0 });
  return { server, client };
}

const privacy = { anonymizer, customEntities: { PERSON: [PERSON] } };

function completionAnswer(body, request) {
  const p = placeholdersIn(request.raw);
  return {
    json: completion(
      {
        content: answerText(p),
        tool_calls: [{ id: 'call_def', type: 'function', function: { name: 'charge', arguments: answerArgs(p) } }],
      },
      'tool_calls',
    ),
  };
}

test('a completion: the server gets placeholders, the caller the values, tool-call arguments that parse', async (t) => {
  const { server, client } = await withServer(t, completionAnswer);
  const before = structuredClone(MESSAGES);
  const { data, response } = await withPrivacy(client, privacy)
    .chat.completions.create({ model: 'test-model', messages: MESSAGES })
    .withResponse();
  assert.deepStrictEqual(MESSAGES, before, "the caller's messages are not changed");
  assert.equal(response.status, 200);

  assert.equal(server.requests.length, 1);
  assertMasked(server.requests[0]);
  const { message } = data.choices[0];
  assert.equal(message.content, restoredText);
  assert.equal(message.tool_calls[0].id, 'call_def');
  assert.deepEqual(JSON.parse(message.tool_calls[0].function.arguments), restoredArgs);
  assert.equal(data.id, 'chatcmpl-test');
});

// Content and two tool calls' arguments, each cut inside placeholders.
function streamAnswer(body, request) {
  const p = placeholdersIn(request.raw);
  const text = answerText(p);
  const args = answerArgs(p);
  const inPerson = args.indexOf(p.person) + 9;
  const inSsn = args.indexOf(p.ssn) + 20;
  const chunks = [chunk({ role: 'assistant', content: '' })];
  for (const piece of cutAt(text, [text.indexOf(p.card) + 5, text.indexOf(p.mail) + 30])) chunks.push(chunk({ content: piece }));
  for (const index of [0, 1]) {
    chunks.push(chunk({ tool_calls: [{ index, id: `call_${index}`, type: 'function', function: { name: 'charge', arguments: '' } }] }));
    for (const piece of cutAt(args, [inPerson, inSsn, args.length - 1])) {
      chunks.push(chunk({ tool_calls: [{ index, function: { arguments: piece } }] }));
    }
  }
  chunks.push(chunk({}, 'tool_calls'));
  return { chunks };
}

test('a stream cut inside placeholders, in content and in tool-call arguments, comes back whole', async (t) => {
  const { server, client } = await withServer(t, streamAnswer);
  const stream = await withPrivacy(client, privacy).chat.completions.create({
    model: 'test-model',
    messages: MESSAGES,
    stream: true,
  });
  let content = '';
  const args = ['', ''];
  let pieces = 0;
  for await (const part of stream) {
    const { delta } = part.choices[0];
    if (typeof delta.content === 'string') {
      content += delta.content;
      pieces += 1;
    }
    for (const call of delta.tool_calls ?? []) args[call.index] += call.function?.arguments ?? '';
  }
  assertMasked(server.requests[0]);
  assert.ok(pieces >= 3, 'the content came in pieces');
  assert.equal(content, restoredText);
  for (const call of args) assert.deepEqual(JSON.parse(call), restoredArgs);
});

test("the SDK's stream helper and a client from withOptions mask and restore too", async (t) => {
  const { server, client } = await withServer(t, streamAnswer);
  const wrapped = withPrivacy(client, privacy).withOptions({ timeout: 10_000 });
  const runner = wrapped.chat.completions.stream({ model: 'test-model', messages: MESSAGES });
  const final = await runner.finalChatCompletion();
  assertMasked(server.requests[0]);
  assert.equal(final.choices[0].message.content, restoredText);
  for (const call of final.choices[0].message.tool_calls) assert.deepEqual(JSON.parse(call.function.arguments), restoredArgs);
});

test("runTools: the tool runs with the values, its result goes back masked", async (t) => {
  const { server, client } = await withServer(t, (body, request) => {
    const p = placeholdersIn(request.raw);
    if (server.requests.length === 1) {
      return { json: completion({ content: null, tool_calls: [{ id: 'call_9', type: 'function', function: { name: 'charge', arguments: answerArgs(p) } }] }, 'tool_calls') };
    }
    return { json: completion({ content: answerText(p) }) };
  });
  const ran = [];
  const runner = withPrivacy(client, privacy).chat.completions.runTools({
    model: 'test-model',
    messages: MESSAGES,
    tools: [{
      type: 'function',
      function: {
        name: 'charge',
        description: 'Charges the card on file',
        parameters: { type: 'object', properties: {} },
        parse: JSON.parse,
        function: (input) => {
          ran.push(input);
          return `Charged ${CARD} for ${input.holder}`;
        },
      },
    }],
  });
  assert.equal(await runner.finalContent(), restoredText);
  assert.deepEqual(ran, [restoredArgs]);
  assert.equal(server.requests.length, 2);
  for (const request of server.requests) assertMasked(request);
  const p = placeholdersIn(server.requests[1].raw);
  const toolMessage = server.requests[1].body.messages.at(-1);
  assert.deepEqual(toolMessage, { role: 'tool', tool_call_id: 'call_9', content: `Charged ${p.card} for ${p.person}` });
});

test('a session given is used for every request: one placeholder per value across them', async (t) => {
  const { server, client } = await withServer(t, completionAnswer);
  const session = anonymizer.session();
  const wrapped = withPrivacy(client, { session, customEntities: { PERSON: [PERSON] } });
  await wrapped.chat.completions.create({ model: 'test-model', messages: MESSAGES });
  const second = await wrapped.chat.completions.create({ model: 'test-model', messages: MESSAGES });
  assert.deepEqual(placeholdersIn(server.requests[1].raw), placeholdersIn(server.requests[0].raw));
  assert.equal(session.mapping[placeholdersIn(server.requests[0].raw).ssn], SSN);
  assert.equal(second.choices[0].message.content, restoredText);

  // Without one, each request has its own.
  const fresh = withPrivacy(client, privacy);
  await fresh.chat.completions.create({ model: 'test-model', messages: MESSAGES });
  await fresh.chat.completions.create({ model: 'test-model', messages: MESSAGES });
  assert.notEqual(placeholdersIn(server.requests[2].raw).ssn, placeholdersIn(server.requests[3].raw).ssn);
});

test('a request that cannot be masked is not sent: a MaskingFailed error with the cause', async (t) => {
  const { server, client } = await withServer(t, completionAnswer);
  const cases = [
    [{ ...privacy }, [{ role: 'user', content: 42 }], 'InvalidArg'],
    [{ ...privacy }, [{ role: 'user', content: [{ type: 'text', text: { ssn: SSN } }] }], 'InvalidArg'],
    [{ ...privacy }, undefined, 'InvalidArg'],
    [{ anonymizer, customEntities: { PERSON: PERSON } }, [{ role: 'user', content: `SSN ${SSN}` }], 'InvalidArg'],
  ];
  for (const [options, messages, causeCode] of cases) {
    const wrapped = withPrivacy(client, options);
    let error;
    try {
      await wrapped.chat.completions.create({ model: 'test-model', messages, stream: true });
    } catch (caught) {
      error = caught;
    }
    assert.ok(error instanceof Error);
    assert.equal(error.code, 'MaskingFailed');
    assert.equal(error.message, 'Masking failed: the request was not sent');
    assert.equal(error.cause.code, causeCode);
    assert.ok(!error.cause.message.includes(SSN));
  }
  assert.equal(server.requests.length, 0, 'the server received nothing');
});

test('the rest of the client is the original: other calls and fields pass through', async (t) => {
  const { server, client } = await withServer(t, () => ({
    json: { object: 'list', data: [{ id: 'test-model', object: 'model', created: 1, owned_by: 'test' }] },
  }));
  const wrapped = withPrivacy(client, privacy);
  assert.equal(wrapped.baseURL, client.baseURL);
  assert.equal(wrapped.apiKey, 'test-key');
  assert.ok(wrapped instanceof OpenAI);
  const models = await wrapped.models.list();
  assert.deepEqual(models.data.map((m) => m.id), ['test-model']);
  assert.equal(server.requests[0].method, 'GET');
  assert.equal(server.requests[0].url, '/v1/models');
  assert.ok(!Object.hasOwn(client.chat.completions, 'create'), 'the original client is not changed');
});

test('withPrivacy refuses what it cannot use; the ESM entry exports the same function', async () => {
  assert.equal((await import('textveil/openai')).withPrivacy, withPrivacy);
  const client = new OpenAI({ apiKey: 'k', baseURL: 'http://127.0.0.1:9/v1' });
  const refusals = [
    [client, undefined],
    [client, {}],
    [client, { anonymizer: {} }],
    [client, { session: {} }],
    [{}, { anonymizer }],
  ];
  for (const [what, options] of refusals) {
    assert.throws(() => withPrivacy(what, options), (error) => error instanceof TypeError && error.code === 'InvalidArg');
  }
});
