// Lint of the scripts outside the page that run on Node.js (the browser tests
// and the benchmark scripts), run from the repository's root:
//   web/node_modules/.bin/eslint -c web/eslint.scripts.config.js tests/browser bench
// Their callbacks also run inside the page, so the browser's globals count too.
import js from '@eslint/js';
import globals from 'globals';

export default [
  { ignores: ['**/node_modules/'] },
  {
    files: ['**/*.mjs', '**/*.js'],
    ...js.configs.recommended,
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
    rules: {
      ...js.configs.recommended.rules,
      'no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
    },
  },
];
