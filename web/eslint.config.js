// Lint of the page: typescript-eslint's recommended rules and the directions
// imports may run in. app/ composes the features; a feature uses another only
// through that feature's index.ts, and so does app/; the shared folders use
// no feature.
import fs from 'node:fs';
import path from 'node:path';
import js from '@eslint/js';
import tseslint from 'typescript-eslint';
import { importX } from 'eslint-plugin-import-x';
import { createTypeScriptImportResolver } from 'eslint-import-resolver-typescript';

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
);
