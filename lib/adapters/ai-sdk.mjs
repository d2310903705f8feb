// The ESM entry re-exports the CommonJS one: one module for both systems.
import adapter from './ai-sdk.js';

export const { privacyMiddleware } = adapter;
