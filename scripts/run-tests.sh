#!/usr/bin/env bash
# Runs every test suite: native (CTest), then the page's and browser tests when present.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}

# Format and import directions first: they fail fast and say where.
bash scripts/check-format.sh

ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"

if [ -f web/package.json ] && [ -d web/node_modules ]; then
  (cd web && npm test --silent)
fi

# The shipped page in Debian's Chromium against the loopback test server.
if [ -x "$build_dir/tests/test_server" ]; then
  bash tests/browser/run.sh "$build_dir"
fi
