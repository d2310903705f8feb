'use strict';

// A Chat Completions endpoint on 127.0.0.1 for the adapter tests: it keeps
// every request it receives, and answers each with what the test's
// `answer(body, request)` returns: `{ json }` for a completion, or `{ chunks }` for
// an SSE stream (`data: <chunk>` events, then `data: [DONE]`), each chunk
// written apart so the client reads the cuts the test chose.
const http = require('node:http');

function startChatServer(answer) {
  const requests = [];
  const server = http.createServer(async (req, res) => {
    let raw = '';
    req.setEncoding('utf8');
    for await (const piece of req) raw += piece;
    const request = { method: req.method, url: req.url, raw, body: undefined };
    requests.push(request);
    let reply;
    try {
      request.body = raw === '' ? undefined : JSON.parse(raw);
      reply = answer(request.body, request);
    } catch (error) {
      res.writeHead(500, { 'content-type': 'application/json' });
      res.end(JSON.stringify({ error: { message: String(error && error.message), type: 'test_server' } }));
      return;
    }
    if (reply.json !== undefined) {
      res.writeHead(200, { 'content-type': 'application/json' });
      res.end(JSON.stringify(reply.json));
      return;
    }
    res.writeHead(200, { 'content-type': 'text/event-stream', 'cache-control': 'no-cache' });
    for (const chunk of reply.chunks) {
      res.write(`data: ${JSON.stringify(chunk)}\n\n`);
      // One event per TCP write at least; the client may still join them,
      // which the restorers must handle as well.
      await new Promise((resolve) => setImmediate(resolve));
    }
    res.end('data: [DONE]\n\n');
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolve({
        baseURL: `http://127.0.0.1:${port}/v1`,
        requests,
        close: () =>
          new Promise((done) => {
            server.closeAllConnections();
            server.close(done);
          }),
      });
    });
  });
}

// The shapes the answers are made of.
const completion = (message, finishReason = 'stop') => ({
  id: 'chatcmpl-test',
  object: 'chat.completion',
  created: 1700000000,
  model: 'test-model',
  choices: [{ index: 0, message: { role: 'assistant', refusal: null, ...message }, finish_reason: finishReason }],
  usage: { prompt_tokens: 1, completion_tokens: 1, total_tokens: 2 },
});

const chunk = (delta, finishReason = null, index = 0) => ({
  id: 'chatcmpl-test',
  object: 'chat.completion.chunk',
  created: 1700000000,
  model: 'test-model',
  choices: [{ index, delta, finish_reason: finishReason }],
});

// Text cut into pieces at the given UTF-16 indexes.
function cutAt(text, cuts) {
  const pieces = [];
  let from = 0;
  for (const at of [...cuts, text.length]) {
    pieces.push(text.slice(from, at));
    from = at;
  }
  return pieces;
}

// The values both adapters' tests send, and every form of them that must
// never reach the server (the person as written inside a JSON string too).
const SSN = '123-45-6789';
const CARD = '4111 1111 1111 1111';
const MAIL = 'jane.doe@example.com';
const PERSON = 'Jo "JJ" Ray';
const RAW = [SSN, CARD, MAIL, PERSON, JSON.stringify(PERSON).slice(1, -1)];

module.exports = { startChatServer, completion, chunk, cutAt, SSN, CARD, MAIL, PERSON, RAW };
