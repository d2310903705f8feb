#!/usr/bin/env node
// Chat messages: masking a conversation with session.anonymizeMessages (one
// anonymizeJson call for the whole list) against one anonymizeText call per
// string of it (the strings collected beforehand, nothing rebuilt: the
// per-string side is timed at its cheapest), and restoring a streamed
// answer through deltaRestorer against a session restorer's write() on the
// same pieces (the cost of reading and building the chunk objects).
// Prints a markdown section.
//
//   node --expose-gc bench/js/chat_messages.mjs [--out FILE] [--quick]

import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

import { bestOf, timeCall } from './timing.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);
const { Anonymizer } = require(path.join(here, '../../index.js'));

const argv = process.argv.slice(2);
const outIndex = argv.indexOf('--out');
const out = outIndex >= 0 ? argv[outIndex + 1] : null;
const turnCounts = argv.includes('--quick') ? [4, 40] : [4, 40, 400];
const anonymizer = new Anonymizer(['email', 'phone', 'ssn', 'credit_card', 'ip_address', 'url']);

// A turn: the user's question, the model's tool call, the tool's result
// and the model's answer, each with values of their own.
function conversation(turns) {
  const messages = [{ role: 'system', content: 'You are a support agent. Keep placeholders verbatim.' }];
  for (let i = 0; i < turns; i++) {
    const mail = `user${i}@example.com`;
    const ssn = `${String(100 + (i % 800)).padStart(3, '0')}-${String(10 + (i % 89))}-${String(1000 + i).slice(-4)}`;
    messages.push(
      { role: 'user', content: [{ type: 'text', text: `Hi, I am ${mail}. My SSN is ${ssn}; why was I charged twice?` }] },
      { role: 'assistant', content: null, tool_calls: [{ id: `call_${i}`, type: 'function', function: { name: 'lookup', arguments: JSON.stringify({ email: mail, ssn, limit: 5 }) } }] },
      { role: 'tool', tool_call_id: `call_${i}`, content: JSON.stringify({ card: '4111 1111 1111 1111', ip: `10.0.${i & 255}.7`, status: 'captured twice' }) },
      { role: 'assistant', content: `I see two captures for ${mail} from 10.0.${i & 255}.7; the second is refunded.` },
    );
  }
  return messages;
}

function stringsOf(messages) {
  const strings = [];
  for (const m of messages) {
    if (typeof m.content === 'string') strings.push(m.content);
    else if (Array.isArray(m.content)) for (const part of m.content) strings.push(part.text);
    for (const call of m.tool_calls ?? []) strings.push(call.function.arguments);
  }
  return strings;
}

const rows = [];
for (const turns of turnCounts) {
  const messages = conversation(turns);
  const strings = stringsOf(messages);
  const bytes = Buffer.byteLength(strings.join(''));
  const whole = { seconds: bestOf(15, () => anonymizer.session().anonymizeMessages(messages)) / 1000 };
  const each = { seconds: bestOf(15, () => {
    const session = anonymizer.session();
    for (const text of strings) session.anonymizeText(text);
  }) / 1000 };
  rows.push({ turns, messages: messages.length, strings: strings.length, bytes, whole: whole.seconds, each: each.seconds });
}

// A streamed answer of 2,000 four-character pieces, with placeholders cut
// across them.
const session = anonymizer.session();
const [masked] = session.anonymizeMessages([{ role: 'user', content: Array.from({ length: 100 }, (_, i) => `mail user${i}@example.com, card 4111 1111 1111 1111.`).join(' ') }]);
const pieces = masked.content.match(/[^]{1,4}/g);
const chunks = pieces.map((content) => ({ id: 'chatcmpl-1', object: 'chat.completion.chunk', created: 1, model: 'm', choices: [{ index: 0, delta: { content }, finish_reason: null }] }));
const viaChunks = timeCall(() => {
  const restorer = session.deltaRestorer();
  for (const chunk of chunks) restorer.restore(chunk);
  return restorer.end();
});
const viaWrite = timeCall(() => {
  const restorer = session.restorer();
  for (const piece of pieces) restorer.write(piece);
  return restorer.end();
});

const ms = (seconds) => (seconds * 1000).toFixed(seconds < 0.01 ? 3 : 2);
const lines = [
  '### Chat messages',
  '',
  'A conversation of turns (a question with an e-mail and an SSN, a tool call whose arguments hold both, a tool result with a card and an IPv4 address, an answer), all six types, a new session per call, best of 15 (`bench/js/chat_messages.mjs`):',
  '',
  '| turns | messages | strings | bytes | anonymizeMessages (one call) | anonymizeText per string | per string ÷ one call |',
  '|---:|---:|---:|---:|---:|---:|---:|',
  ...rows.map((r) => `| ${r.turns} | ${r.messages} | ${r.strings} | ${r.bytes.toLocaleString('en-US')} | ${ms(r.whole)} ms | ${ms(r.each)} ms | ${(r.each / r.whole).toFixed(2)}× |`),
  '',
  `A streamed answer of ${pieces.length.toLocaleString('en-US')} pieces of four characters: deltaRestorer ${ms(viaChunks.seconds)} ms, a restorer's write() on the same pieces ${ms(viaWrite.seconds)} ms (${(viaChunks.seconds / viaWrite.seconds).toFixed(2)}×: the chunk objects read and built).`,
  '',
];
const text = lines.join('\n');
if (out) fs.writeFileSync(out, text);
console.log(text);
