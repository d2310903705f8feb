// The ESM entry re-exports the CommonJS one: one module for both systems.
import adapter from './openai.js';

export const { withPrivacy } = adapter;
