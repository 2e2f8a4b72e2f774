#!/usr/bin/env bash
# The format and lint of every file that is code: prettier over every .ts,
# .tsx, .mjs and .js file of the tree (the page, its configuration, the
# browser tests, the benchmark scripts), ESLint over the page (with the rules
# of hooks, the accessibility rules and the import directions) and over the
# scripts beside it, and the repository's .clang-format over the C and C++
# sources. Fails on the first difference; `npm run format` in web/ and
# `clang-format -i` mend them.
set -euo pipefail
cd "$(dirname "$0")/.."

# Tracked files and new ones not ignored, so a file not yet committed counts.
code_files() {
  git ls-files -z --cached --others --exclude-standard -- "$@" | grep -zv 'node_modules/' || true
}

code_files '*.ts' '*.tsx' '*.mjs' '*.js' '*.cjs' \
  | xargs -0 -r web/node_modules/.bin/prettier --check --log-level warn

(cd web && npx --no-install eslint --max-warnings 0 src)
code_files 'tests/*.mjs' 'tests/*.js' 'bench/*.mjs' 'bench/*.js' 'web/*.js' \
  | xargs -0 -r web/node_modules/.bin/eslint --max-warnings 0 -c web/eslint.scripts.config.js

code_files '*.c' '*.cc' '*.cpp' '*.cxx' '*.h' '*.hh' '*.hpp' '*.hxx' \
  | xargs -0 -r clang-format --dry-run --Werror --style=file
