'use strict';

// Chat messages through a session: which strings of the Chat Completions
// and Responses shapes are masked and which go as given, one placeholder
// per value across the list, a completion's message restored, and streamed
// chunks restored whatever their cuts.

const test = require('node:test');
const assert = require('node:assert/strict');

const { thrown } = require('./support/thrown');
const { mulberry32 } = require('./support/mulberry32.cjs');
const { Anonymizer } = require('textveil');

const anonymizer = new Anonymizer(['email', 'ssn', 'credit_card']);
const SSN = '123-45-6789';
const CARD = '4111 1111 1111 1111';
const MAIL = 'jane.doe@example.com';
const PLACEHOLDER = /([A-Z][A-Z_]*?)_[0-9a-f]{32}/g;

function mapStrings(value, change, key) {
  if (typeof value === 'string') return change(value, key);
  if (Array.isArray(value)) return value.map((inner) => mapStrings(inner, change));
  if (value !== null && typeof value === 'object') {
    return Object.fromEntries(Object.entries(value).map(([name, inner]) => [name, mapStrings(inner, change, name)]));
  }
  return value;
}

// Every string with its placeholders written as <TYPE>, for comparing
// against a table of expected shapes.
const typed = (value) => mapStrings(value, (text) => text.replace(PLACEHOLDER, '<$1>'));

// Tool-call arguments that parse, parsed: equal up to spacing.
const argumentsParsed = (value) =>
  mapStrings(value, (text, key) => {
    if (key !== 'arguments') return text;
    try {
      return JSON.parse(text);
    } catch (_) {
      return text;
    }
  });

const image = { type: 'image_url', image_url: { url: `https://img.example.com/${MAIL}.png`, detail: 'low' } };
const audio = { type: 'input_audio', input_audio: { data: 'UklGRg==', format: 'wav' } };
const file = { type: 'file', file: { file_id: 'file-1', filename: `${SSN}.pdf` } };

const SHAPES = [
  ['system and developer text', [
    { role: 'system', content: `Agent for ${MAIL}` },
    { role: 'developer', content: [{ type: 'text', text: `SSN ${SSN}` }] },
  ], [
    { role: 'system', content: 'Agent for <EMAIL>' },
    { role: 'developer', content: [{ type: 'text', text: 'SSN <SSN>' }] },
  ]],
  ['user parts beside an image, audio and a file', [
    { role: 'user', name: 'jane', content: [{ type: 'text', text: `card ${CARD}` }, image, audio, file] },
  ], [
    { role: 'user', name: 'jane', content: [{ type: 'text', text: 'card <CREDIT_CARD>' }, image, audio, file] },
  ]],
  ['assistant tool calls, JSON and not, and a refusal', [
    {
      role: 'assistant', content: null, refusal: `not for ${MAIL}`, tool_calls: [
        { id: 'call_1', type: 'function', function: { name: 'lookup', arguments: `{"ssn": "${SSN}", "n": 7, "tags": ["${MAIL}"]}` } },
        { id: 'call_2', type: 'function', function: { name: 'note', arguments: `{"ssn": "${SSN}` } },
        { id: 'call_3', type: 'function', function: { name: 'plain', arguments: '{ "n": 1 }' } },
        { id: 'call_4', type: 'custom', custom: { name: 'grep', input: `find ${MAIL}` } },
      ],
    },
  ], [
    {
      role: 'assistant', content: null, refusal: 'not for <EMAIL>', tool_calls: [
        { id: 'call_1', type: 'function', function: { name: 'lookup', arguments: '{"ssn":"<SSN>","n":7,"tags":["<EMAIL>"]}' } },
        { id: 'call_2', type: 'function', function: { name: 'note', arguments: '{"ssn": "<SSN>' } },
        { id: 'call_3', type: 'function', function: { name: 'plain', arguments: '{ "n": 1 }' } },
        { id: 'call_4', type: 'custom', custom: { name: 'grep', input: 'find <EMAIL>' } },
      ],
    },
  ]],
  ['assistant content parts: text and refusal', [
    { role: 'assistant', content: [{ type: 'text', text: `for ${MAIL}` }, { type: 'refusal', refusal: `not ${SSN}` }] },
  ], [
    { role: 'assistant', content: [{ type: 'text', text: 'for <EMAIL>' }, { type: 'refusal', refusal: 'not <SSN>' }] },
  ]],
  ['tool results, string and parts, with their tool_call_id', [
    { role: 'tool', tool_call_id: 'call_1', content: `owner ${MAIL}` },
    { role: 'tool', tool_call_id: 'call_2', content: [{ type: 'text', text: `card ${CARD}` }] },
  ], [
    { role: 'tool', tool_call_id: 'call_1', content: 'owner <EMAIL>' },
    { role: 'tool', tool_call_id: 'call_2', content: [{ type: 'text', text: 'card <CREDIT_CARD>' }] },
  ]],
  ['the legacy function call and its result', [
    { role: 'assistant', content: null, function_call: { name: 'f', arguments: `{"mail":"${MAIL}"}` } },
    { role: 'function', name: 'f', content: `ok ${SSN}` },
  ], [
    { role: 'assistant', content: null, function_call: { name: 'f', arguments: '{"mail":"<EMAIL>"}' } },
    { role: 'function', name: 'f', content: 'ok <SSN>' },
  ]],
  ['Responses input items', [
    { role: 'user', content: `hi ${MAIL}` },
    { type: 'message', role: 'user', content: [{ type: 'input_text', text: `ssn ${SSN}` }, { type: 'input_image', image_url: image.image_url.url }] },
    { type: 'message', role: 'assistant', id: 'msg_1', content: [{ type: 'output_text', text: `sent to ${MAIL}`, annotations: [] }] },
    { type: 'function_call', id: 'fc_1', call_id: 'call_9', name: 'pay', arguments: `{"card":"${CARD}"}` },
    { type: 'function_call_output', call_id: 'call_9', output: `paid with ${CARD}` },
    { type: 'function_call_output', call_id: 'call_8', output: [{ type: 'input_text', text: MAIL }] },
    { type: 'item_reference', id: 'rs_1' },
  ], [
    { role: 'user', content: 'hi <EMAIL>' },
    { type: 'message', role: 'user', content: [{ type: 'input_text', text: 'ssn <SSN>' }, { type: 'input_image', image_url: image.image_url.url }] },
    { type: 'message', role: 'assistant', id: 'msg_1', content: [{ type: 'output_text', text: 'sent to <EMAIL>', annotations: [] }] },
    { type: 'function_call', id: 'fc_1', call_id: 'call_9', name: 'pay', arguments: '{"card":"<CREDIT_CARD>"}' },
    { type: 'function_call_output', call_id: 'call_9', output: 'paid with <CREDIT_CARD>' },
    { type: 'function_call_output', call_id: 'call_8', output: [{ type: 'input_text', text: '<EMAIL>' }] },
    { type: 'item_reference', id: 'rs_1' },
  ]],
];

test('anonymizeMessages masks the text of each shape, leaves the rest as given and changes no input', () => {
  for (const [name, messages, expected] of SHAPES) {
    const before = structuredClone(messages);
    const session = anonymizer.session();
    const masked = session.anonymizeMessages(messages);
    assert.deepStrictEqual(messages, before, `${name}: the input is unchanged`);
    assert.notEqual(masked, messages, name);
    assert.deepEqual(typed(masked), expected, name);
    const sent = JSON.stringify(masked);
    for (const value of [SSN, CARD, MAIL]) {
      const left = sent.split(value).length - 1;
      const given = JSON.stringify(expected).split(value).length - 1;
      assert.equal(left, given, `${name}: ${value} stays only where it is left as given`);
    }
    // Each masked place restores to what was given (JSON text up to spacing).
    assert.deepEqual(argumentsParsed(mapStrings(masked, (text) => session.deanonymize(text))), argumentsParsed(messages), name);
  }
});

test('one placeholder per value across every message, in one call to anonymizeJsonValue', () => {
  const session = anonymizer.session();
  let calls = 0;
  const anonymizeJsonValue = session.anonymizeJsonValue;
  session.anonymizeJsonValue = function counted(...args) {
    calls += 1;
    return anonymizeJsonValue.apply(this, args);
  };
  const masked = session.anonymizeMessages([
    { role: 'user', content: `ssn ${SSN}, mail ${MAIL}` },
    { role: 'assistant', content: null, tool_calls: [{ id: 'c', type: 'function', function: { name: 'f', arguments: JSON.stringify({ ssn: SSN }) } }] },
    { role: 'tool', tool_call_id: 'c', content: [{ type: 'text', text: `${MAIL} again` }] },
  ]);
  assert.equal(calls, 1);
  const found = JSON.stringify(masked).match(PLACEHOLDER);
  assert.equal(found.length, 4);
  assert.equal(new Set(found).size, 2);
  assert.deepEqual(Object.values(session.mapping).sort(), [SSN, MAIL].sort());
  // Detected in a later message, masked in an earlier one where it is
  // glued to other text and would not be detected alone.
  const glued = anonymizer.session().anonymizeMessages([
    { role: 'user', content: `ref${SSN}x` },
    { role: 'tool', tool_call_id: 'c', content: `SSN ${SSN}` },
  ]);
  assert.deepEqual(typed(glued.map((m) => m.content)), ['ref<SSN>x', 'SSN <SSN>']);
  // A later turn in the same session reuses them.
  const later = session.anonymizeMessages([{ role: 'user', content: MAIL }]);
  assert.ok(found.includes(later[0].content));
});

test('terms given as customEntities are masked in text and in tool-call arguments', () => {
  const session = anonymizer.session();
  const masked = session.anonymizeMessages([
    { role: 'user', content: 'I am Jo "JJ" Ray' },
    { role: 'assistant', content: null, tool_calls: [{ id: 'c', type: 'function', function: { name: 'f', arguments: JSON.stringify({ who: 'Jo "JJ" Ray' }) } }] },
  ], { customEntities: { PERSON: ['Jo "JJ" Ray'] } });
  assert.deepEqual(typed(masked.map((m) => m.content ?? m.tool_calls[0].function.arguments)), ['I am <PERSON>', '{"who":"<PERSON>"}']);
});

test('shapes that cannot be masked are refused with a coded TypeError naming the place, not its content', () => {
  const session = anonymizer.session();
  const cases = [
    [{ role: 'user', content: MAIL }, 'messages must be an array'],
    [[null], 'messages[0] must be an object'],
    [[{ role: 'user', content: 42 }], 'messages[0].content must be a string, an array of parts or null'],
    [[{ role: 'user', content: [{ type: 'text', text: 7 }] }], 'messages[0].content[0].text must be a string'],
    [[{ role: 'user', content: [MAIL] }], 'messages[0].content[0] must be an object'],
    [[{ role: 'assistant', tool_calls: { id: 'x' } }], 'messages[0].tool_calls must be an array'],
    [[{ role: 'assistant', tool_calls: [{ id: 'x', function: { name: 'f', arguments: { ssn: SSN } } }] }],
      'messages[0].tool_calls[0].function.arguments must be a string'],
    [[{ type: 'function_call_output', call_id: 'x', output: 5 }], 'messages[0].output must be a string, an array of parts or null'],
  ];
  for (const [messages, message] of cases) {
    assert.deepEqual(thrown(() => session.anonymizeMessages(messages)), { name: 'TypeError', code: 'InvalidArg', message });
  }
  assert.deepEqual(session.mapping, {}, 'nothing was masked');
});

test('restoreMessage restores content, parts, refusal and tool calls, whose arguments still parse', () => {
  const session = anonymizer.session();
  const person = 'Jo "JJ" \\Ray';
  const [user] = session.anonymizeMessages([{ role: 'user', content: `${SSN} ${MAIL} ${person}` }], { customEntities: { PERSON: [person] } });
  const [ssn, mail, who] = user.content.split(' ');
  const args = JSON.stringify({ ssn, who: `${who} at ${mail}`, n: 1 });
  const message = {
    role: 'assistant',
    content: [{ type: 'text', text: `for ${who}` }, { type: 'refusal', refusal: `not ${ssn}` }],
    refusal: `no ${mail}`,
    tool_calls: [
      { id: 'call_1', type: 'function', function: { name: 'f', arguments: args } },
      { id: 'call_2', type: 'custom', custom: { name: 'g', input: `grep ${who}` } },
    ],
    function_call: { name: 'h', arguments: `{"w":"${who}"}` },
    annotations: [],
  };
  const before = structuredClone(message);
  const restored = session.restoreMessage(message);
  assert.deepStrictEqual(message, before);
  assert.deepEqual(restored, {
    role: 'assistant',
    content: [{ type: 'text', text: `for ${person}` }, { type: 'refusal', refusal: `not ${SSN}` }],
    refusal: `no ${MAIL}`,
    tool_calls: [
      { id: 'call_1', type: 'function', function: { name: 'f', arguments: JSON.stringify({ ssn: SSN, who: `${person} at ${MAIL}`, n: 1 }) } },
      { id: 'call_2', type: 'custom', custom: { name: 'g', input: `grep ${person}` } },
    ],
    function_call: { name: 'h', arguments: JSON.stringify({ w: person }) },
    annotations: [],
  });
  assert.deepEqual(JSON.parse(restored.tool_calls[0].function.arguments).who, `${person} at ${MAIL}`);
  assert.equal(session.restoreMessage({ role: 'assistant', content: `to ${mail}` }).content, `to ${MAIL}`);
});

// A session holding the three values and a name that needs JSON escaping,
// and an answer in which they come back.
function conversation() {
  const session = anonymizer.session();
  const person = 'Jo "JJ" Ray';
  const [masked] = session.anonymizeMessages([{ role: 'user', content: [SSN, MAIL, CARD, person].join('\n') }], {
    customEntities: { PERSON: [person] },
  });
  const [ssn, mail, card, who] = masked.content.split('\n');
  return {
    session,
    text: [`Dear ${who}, SSN ${ssn}`, `mail ${mail}${mail}`, `card ${card}.`],
    restoredText: [`Dear ${person}, SSN ${SSN}`, `mail ${MAIL}${MAIL}`, `card ${CARD}.`],
    args: JSON.stringify({ who, ssn, list: [mail, `${card}!`] }),
    restoredArgs: { who: person, ssn: SSN, list: [MAIL, `${CARD}!`] },
  };
}

function cutsOf(text, rng) {
  const pieces = [];
  for (let at = 0; at < text.length;) {
    const n = Math.floor(rng() * 9);
    pieces.push(text.slice(at, at + n));
    at += n;
  }
  return pieces;
}

const chunkOf = (choices) => ({ id: 'chatcmpl-1', object: 'chat.completion.chunk', created: 1, model: 'm', choices });

test('a stream of two choices, text and tool-call arguments cut anywhere, joins to the restored whole', () => {
  const rng = mulberry32(11);
  for (let round = 0; round < 40; round++) {
    const { session, text, restoredText, args, restoredArgs } = conversation();
    const content = text.join(' ');
    // Choice 0 streams content; choice 1 streams two tool calls, interleaved.
    const chunks = [chunkOf([{ index: 0, delta: { role: 'assistant', content: '' }, finish_reason: null }])];
    const textPieces = cutsOf(content, rng);
    const argPieces = [cutsOf(args, rng), cutsOf(args, rng)];
    chunks.push(chunkOf([{ index: 1, delta: { tool_calls: [0, 1].map((i) => ({ index: i, id: `call_${i}`, type: 'function', function: { name: 'f', arguments: '' } })) }, finish_reason: null }]));
    const longest = Math.max(textPieces.length, argPieces[0].length, argPieces[1].length);
    for (let i = 0; i < longest; i++) {
      const choices = [];
      if (i < textPieces.length) choices.push({ index: 0, delta: { content: textPieces[i] }, finish_reason: null });
      const calls = [0, 1].filter((c) => i < argPieces[c].length).map((c) => ({ index: c, function: { arguments: argPieces[c][i] } }));
      if (calls.length > 0) choices.push({ index: 1, delta: { tool_calls: calls }, finish_reason: null });
      chunks.push(chunkOf(choices));
    }
    chunks.push(chunkOf([{ index: 0, delta: {}, finish_reason: 'stop' }, { index: 1, delta: {}, finish_reason: 'tool_calls' }]));
    chunks.push({ ...chunkOf([]), usage: { prompt_tokens: 1, completion_tokens: 2, total_tokens: 3 } });

    const before = structuredClone(chunks);
    const restorer = session.deltaRestorer();
    const out = chunks.map((chunk) => restorer.restore(chunk));
    assert.deepStrictEqual(chunks, before, 'chunks are not changed');
    assert.equal(restorer.end(), null, 'every choice finished: nothing held');

    let restored = '';
    const calls = ['', ''];
    for (const chunk of out) {
      assert.equal(chunk.id, 'chatcmpl-1');
      for (const choice of chunk.choices) {
        if (choice.index === 0 && typeof choice.delta.content === 'string') restored += choice.delta.content;
        for (const call of choice.delta.tool_calls ?? []) calls[call.index] += call.function.arguments ?? '';
      }
    }
    assert.equal(restored, restoredText.join(' '));
    for (const call of calls) assert.deepEqual(JSON.parse(call), restoredArgs);
    assert.deepEqual(out.at(-1).usage, chunks.at(-1).usage);
    // Held text went out in the chunk that finished its choice.
    const last = out.at(-2).choices;
    assert.deepEqual(last.map((c) => c.finish_reason), ['stop', 'tool_calls']);
  }
});

test('a stream cut short: end() returns a chunk with what each choice still holds', () => {
  const { session } = conversation();
  const ssn = Object.keys(session.mapping).find((key) => session.mapping[key] === SSN);
  const restorer = session.deltaRestorer();
  const first = restorer.restore(chunkOf([
    { index: 0, delta: { content: `SSN ${ssn.slice(0, 10)}` }, finish_reason: null },
    { index: 1, delta: { tool_calls: [{ index: 0, function: { arguments: `{"s":"${ssn.slice(0, 6)}` } }] }, finish_reason: null },
  ]));
  assert.deepEqual(first.choices.map((c) => c.delta), [{ content: 'SSN ' }, { tool_calls: [{ index: 0, function: { arguments: '{"s":"' } }] }]);
  const rest = restorer.end();
  assert.deepEqual(rest, {
    id: 'chatcmpl-1', object: 'chat.completion.chunk', created: 1, model: 'm',
    choices: [
      { index: 0, delta: { content: ssn.slice(0, 10) }, finish_reason: null },
      { index: 1, delta: { tool_calls: [{ index: 0, function: { arguments: ssn.slice(0, 6) } }] }, finish_reason: null },
    ],
  });
  assert.equal(restorer.end(), null);
});
