// The recommended rules and little else: lint catches mistakes here, and
// layout is left to review.
import js from '@eslint/js';

// Node's globals, listed here rather than taken from another package.
const node = Object.fromEntries(
  [
    'AbortController', 'AbortSignal', 'Buffer', 'TextDecoder', 'TextEncoder', 'URL', 'WebAssembly',
    'clearImmediate', 'clearInterval', 'clearTimeout', 'console', 'global', 'globalThis', 'gc',
    'performance', 'process', 'queueMicrotask', 'setImmediate', 'setInterval', 'setTimeout',
    'structuredClone',
  ].map((name) => [name, 'readonly']),
);
const commonjs = { require: 'readonly', module: 'writable', exports: 'writable', __dirname: 'readonly', __filename: 'readonly' };

export default [
  { ignores: ['build/', 'build-*/', 'node_modules/', 'bench/node_modules/', 'prebuilds/'] },
  js.configs.recommended,
  {
    languageOptions: { ecmaVersion: 2022, globals: node },
    rules: {
      'no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_', caughtErrorsIgnorePattern: '^_' }],
    },
  },
  { files: ['**/*.js', '**/*.cjs'], languageOptions: { sourceType: 'commonjs', globals: { ...node, ...commonjs } } },
  { files: ['**/*.mjs'], languageOptions: { sourceType: 'module' } },
];
