// Lint of the page: typescript-eslint's recommended rules, the rules of
// hooks, the accessibility rules and the directions imports may run in. app/
// composes the features; a feature uses another only through that feature's
// index.ts, and so does app/; the shared folders use no feature. The browser
// tests and the benchmark scripts are linted by eslint.scripts.config.js.
import fs from 'node:fs';
import path from 'node:path';
import js from '@eslint/js';
import tseslint from 'typescript-eslint';
import { importX } from 'eslint-plugin-import-x';
import { createTypeScriptImportResolver } from 'eslint-import-resolver-typescript';
import reactHooks from 'eslint-plugin-react-hooks';
import jsxA11y from 'eslint-plugin-jsx-a11y';

const src = path.join(import.meta.dirname, 'src');
const inSrc = (folder) => path.join(src, folder);
const featuresDir = inSrc('features');
const features = fs.existsSync(featuresDir)
  ? fs
      .readdirSync(featuresDir, { withFileTypes: true })
      .filter((e) => e.isDirectory())
      .map((e) => e.name)
  : [];
const shared = ['api', 'components', 'data', 'i18n', 'lib', 'print', 'styles', 'test'];

const zones = [
  ...features.flatMap((feature) =>
    features
      .filter((other) => other !== feature)
      .map((other) => ({
        target: inSrc(`features/${feature}`),
        from: inSrc(`features/${other}`),
        except: ['./index.ts'],
        message: `features/${feature} may use features/${other} only through its index.ts.`,
      })),
  ),
  {
    target: shared.map(inSrc),
    from: [inSrc('features'), inSrc('app')],
    message: 'Shared code does not use features or the app.',
  },
  { target: inSrc('features'), from: inSrc('app'), message: 'Features do not use the app; the app uses them.' },
  ...features.map((feature) => ({
    target: inSrc('app'),
    from: inSrc(`features/${feature}`),
    except: ['./index.ts'],
    message: `The app uses features/${feature} through its index.ts.`,
  })),
];

export default tseslint.config(
  { ignores: ['dist/', 'node_modules/'] },
  {
    files: ['src/**/*.{ts,tsx}'],
    extends: [js.configs.recommended, tseslint.configs.recommended],
    plugins: { 'import-x': importX },
    settings: {
      'import-x/resolver-next': [
        createTypeScriptImportResolver({ project: path.join(import.meta.dirname, 'tsconfig.json') }),
      ],
    },
    rules: {
      'import-x/no-cycle': 'error',
      'import-x/no-restricted-paths': ['error', { zones }],
      'import-x/no-unresolved': 'error',
      // A closure may read a variable that is assigned once after it (a timer it clears).
      'prefer-const': ['error', { ignoreReadBeforeAssign: true }],
      // A leading underscore marks a parameter a signature needs but the body does not.
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
    },
  },
  {
    files: ['src/**/*.{ts,tsx}'],
    plugins: { 'react-hooks': reactHooks },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'error',
    },
  },
  {
    files: ['src/**/*.tsx'],
    ...jsxA11y.flatConfigs.recommended,
    rules: {
      ...jsxA11y.flatConfigs.recommended.rules,
      // A form the user opens moves the focus into its first field, on purpose.
      'jsx-a11y/no-autofocus': 'off',
      // A form handles the keys of its fields (Escape cancels, Enter saves).
      'jsx-a11y/no-noninteractive-element-interactions': [
        'error',
        {
          ...jsxA11y.flatConfigs.recommended.rules['jsx-a11y/no-noninteractive-element-interactions'][1],
          form: ['onKeyDown'],
        },
      ],
    },
  },
  {
    // The entries of a field's pick list are chosen with the field's own keys
    // while the focus stays in the field; the pointer picks them directly.
    files: ['src/components/grid/CellPickList.tsx', 'src/features/scenes/SuggestInput.tsx'],
    rules: {
      'jsx-a11y/click-events-have-key-events': 'off',
      'jsx-a11y/interactive-supports-focus': 'off',
    },
  },
  {
    // The grid's cells, rows and headers take the keyboard through the grid's
    // own model (one focused cell, moved by the grid's key handler), not each
    // element's own handlers.
    files: [
      'src/components/grid/GridHeader.tsx',
      'src/components/grid/GridRow.tsx',
      'src/features/scenes/CharacterCell.tsx',
    ],
    rules: {
      'jsx-a11y/click-events-have-key-events': 'off',
      'jsx-a11y/interactive-supports-focus': 'off',
      'jsx-a11y/no-noninteractive-element-interactions': 'off',
      'jsx-a11y/no-noninteractive-tabindex': 'off',
      'jsx-a11y/no-static-element-interactions': 'off',
    },
  },
);
