#!/usr/bin/env node
// `npm run bench:json`: anonymizeJson on NDJSON log records and on a chat
// with tool calls, against masking the same strings concatenated (one
// anonymize call per document, its strings joined by line breaks). Every
// output is checked: it parses, and restores to the input.
//
//   taskset -c 3 npm run bench:json [-- --records N] [-- --messages N]

import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { parseArgs } from 'node:util';

import { Rng } from '../corpus/random.mjs';
import { email, phone, ssn, card, ipv4, url } from '../corpus/entities.mjs';

const require = createRequire(import.meta.url);
const { Anonymizer, Restorer } = require('../..');

const { values: args } = parseArgs({
  options: { records: { type: 'string', default: '100000' }, messages: { type: 'string', default: '1000' } },
});
const RECORDS = Number(args.records);
const MESSAGES = Number(args.messages);

function logRecord(rng, i) {
  return {
    ts: 1715900000000 + i * 37,
    level: rng.pick(['info', 'info', 'warn', 'error']),
    msg: rng.pick(['login failed', 'request served', 'cache miss', 'payment declined']),
    http: { method: rng.pick(['GET', 'POST']), url: url(rng), status: rng.pick([200, 201, 404, 500]), ip: ipv4(rng) },
    user: rng.chance(0.6) ? { email: email(rng, 'Jane Doe'), id: rng.int(100000) } : null,
    detail: rng.chance(0.2) ? `card ${card(rng)} refused for ${phone(rng)}` : `took ${rng.int(900)} ms`,
    tags: ['api', rng.pick(['eu-west-1', 'us-east-1'])],
  };
}

function chat(rng, count) {
  const messages = [{ role: 'system', content: 'You are a support agent. Be brief.' }];
  for (let i = 1; i < count; i++) {
    const k = i % 4;
    if (k === 1) {
      messages.push({ role: 'user', content: `My e-mail is ${email(rng, 'Omar Haddad')} and my SSN ${ssn(rng)}; call ${phone(rng)}.` });
    } else if (k === 2) {
      messages.push({
        role: 'assistant', content: null,
        tool_calls: [{
          id: `call_${i}`, type: 'function',
          function: { name: 'lookup_customer', arguments: JSON.stringify({ email: email(rng, 'Omar Haddad'), card: card(rng) }) },
        }],
      });
    } else if (k === 3) {
      messages.push({
        role: 'tool', tool_call_id: `call_${i - 1}`,
        content: JSON.stringify({ found: true, phone: phone(rng), last_ip: ipv4(rng), notes: 'VIP since 2019' }),
      });
    } else {
      messages.push({ role: 'assistant', content: `I found your account; a link: ${url(rng)}` });
    }
  }
  return messages;
}

function stringsOf(value, out = []) {
  if (typeof value === 'string') out.push(value);
  else if (Array.isArray(value)) for (const v of value) stringsOf(v, out);
  else if (value !== null && typeof value === 'object') for (const v of Object.values(value)) stringsOf(v, out);
  return out;
}

function best(runs, f) {
  let fastest = Infinity;
  for (let r = 0; r < runs; r++) {
    const t = process.hrtime.bigint();
    f();
    fastest = Math.min(fastest, Number(process.hrtime.bigint() - t) / 1e6);
  }
  return fastest;
}

function measure(name, documents, anonymizer) {
  // Correctness first, on every document.
  let entities = 0;
  for (const doc of documents) {
    const r = anonymizer.anonymizeJson(doc);
    assert.deepStrictEqual(JSON.parse(JSON.stringify(r.value)), r.value);
    assert.deepStrictEqual(new Restorer(r.mapping).restoreJson(r.value), doc);
    entities += r.entities.length;
  }
  const joined = documents.map((doc) => stringsOf(doc).join('\n'));
  const bytes = joined.reduce((n, s) => n + Buffer.byteLength(s), 0);
  // A single document runs more often, for the JIT to settle.
  const runs = documents.length > 1 ? 5 : 60;
  const json = best(runs, () => { for (const doc of documents) anonymizer.anonymizeJson(doc); });
  const text = best(runs, () => { for (const s of joined) anonymizer.anonymize(s); });
  const session = best(runs, () => {
    const s = anonymizer.session();
    for (const doc of documents) s.anonymizeJson(doc);
  });
  return { name, documents: documents.length, entities, mib: bytes / 2 ** 20, json, text, session };
}

const anonymizer = new Anonymizer(['email', 'phone', 'ssn', 'credit_card', 'ip_address', 'url']);
const rng = new Rng(20240517);
const records = Array.from({ length: RECORDS }, (_, i) => logRecord(rng, i));
const conversation = chat(rng, MESSAGES);

const rows = [measure(`${RECORDS.toLocaleString('en')} NDJSON log records, one call each`, records, anonymizer)];
rows.push(measure(`a chat of ${MESSAGES.toLocaleString('en')} messages with tool calls, one call`, [conversation], anonymizer));

console.log('\n| documents | strings (MiB) | entities | anonymizeJson (ms) | anonymize, strings joined (ms) | ratio | session.anonymizeJson (ms) |');
console.log('|---|---|---|---|---|---|---|');
for (const r of rows) {
  console.log(`| ${r.name} | ${r.mib.toFixed(1)} | ${r.entities.toLocaleString('en')} | ${r.json.toFixed(1)} | ${r.text.toFixed(1)} | ${(r.json / r.text).toFixed(2)}× | ${r.session.toFixed(1)} |`);
}
console.log('\nEvery output parsed back to itself and restored to its input (deepStrictEqual).');
