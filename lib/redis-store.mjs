// The ESM entry re-exports the CommonJS one: one module for both systems.
import store from './redis-store.js';

export const { redisStore } = store;
