import type { SessionStore } from '../index';

export interface RedisStoreOptions {
  /** Put before each session id to make its Redis key; `'textveil:session:'` by default. */
  prefix?: string;
}

/**
 * The shapes of the clients taken: ioredis's `call`, node-redis's
 * (v4, v5) `sendCommand`.
 */
export type RedisClientLike =
  | { call(command: string, ...args: string[]): Promise<unknown> }
  | { sendCommand(args: string[]): Promise<unknown> };

/**
 * A session store in Redis, through the caller's connected client: each
 * session a hash expiring with its ttl, the compare-and-set one Lua script.
 */
export function redisStore(client: RedisClientLike, options?: RedisStoreOptions): SessionStore;
