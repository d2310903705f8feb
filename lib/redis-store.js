'use strict';
// A session store (../lib/session-store.js) in Redis, through a client the
// caller already has: node-redis (the `redis` package, v4 or v5) or
// ioredis. Each session is a hash with the sealed mapping and its version;
// the compare-and-set is one Lua script, which Redis runs atomically.

const { optionError, isObject, readOwn } = require('./option-reader');
const { checkId, checkSet } = require('./session-store');

// KEYS[1] the session; ARGV: the expected version ('' for none), the
// sealed mapping, the new version, the time to live in milliseconds.
const COMPARE_AND_SET = `
local stored = redis.call('HGET', KEYS[1], 'version')
if stored == false then stored = '' end
if stored ~= ARGV[1] then return 0 end
redis.call('HSET', KEYS[1], 'sealed', ARGV[2], 'version', ARGV[3])
redis.call('PEXPIRE', KEYS[1], ARGV[4])
return 1
`;

// One way to send a command, whichever client it is: ioredis's
// call(name, ...args), node-redis's sendCommand([name, ...args]). ioredis
// has a sendCommand too, taking its own Command objects, so call is
// looked for first.
function commandSender(client) {
  if (typeof client === 'object' && client !== null) {
    if (typeof client.call === 'function') return (args) => client.call(...args);
    if (typeof client.sendCommand === 'function') return (args) => client.sendCommand(args);
  }
  throw optionError('redisStore takes a client of the redis or ioredis package');
}

const DEFAULT_PREFIX = 'textveil:session:';

function readPrefix(options) {
  if (options === undefined) return DEFAULT_PREFIX;
  if (!isObject(options)) throw optionError('redisStore\'s options must be an object');
  const own = readOwn(options, 'options', ['prefix']);
  if (own.prefix === undefined) return DEFAULT_PREFIX;
  if (typeof own.prefix !== 'string') throw optionError('options.prefix must be a string');
  return own.prefix;
}

// Replies may come as strings or Buffers, as the client is set up.
const text = (reply) => (reply === null || reply === undefined ? null : String(reply));

function redisStore(client, options) {
  const send = commandSender(client);
  const prefix = readPrefix(options);
  return {
    async get(id) {
      checkId(id);
      const [sealed, version] = await send(['HMGET', prefix + id, 'sealed', 'version']);
      if (text(sealed) === null || text(version) === null) return undefined;
      return { sealed: text(sealed), version: Number(text(version)) };
    },
    async set(id, sealed, ttlSeconds, expectedVersion) {
      checkSet(id, sealed, ttlSeconds, expectedVersion);
      const expected = expectedVersion === undefined ? '' : String(expectedVersion);
      const ttlMs = String(Math.max(1, Math.ceil(ttlSeconds * 1000)));
      const written = await send([
        'EVAL', COMPARE_AND_SET, '1', prefix + id, expected, sealed, String((expectedVersion ?? 0) + 1), ttlMs,
      ]);
      return Number(written) === 1;
    },
    async delete(id) {
      checkId(id);
      await send(['DEL', prefix + id]);
    },
  };
}

module.exports = { redisStore };
