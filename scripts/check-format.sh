#!/usr/bin/env bash
# The page's format and lint (prettier, ESLint with the import directions) and
# the native code's format (the repository's .clang-format). Fails on the first
# difference; `npm run format` in web/ and `clang-format -i` mend them.
set -euo pipefail
cd "$(dirname "$0")/.."

(cd web && npx --no-install prettier --check --log-level warn src && npx --no-install eslint --max-warnings 0 src)

git ls-files -z -- src tests bench \
  | grep -zE '\.(c|cc|cpp|cxx|h|hh|hpp|hxx)$' \
  | grep -zv 'node_modules/' \
  | xargs -0 -r clang-format --dry-run --Werror --style=file
