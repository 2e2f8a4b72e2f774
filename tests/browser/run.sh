#!/usr/bin/env bash
# Runs the browser tests: the shipped page in Chromium against the test server.
# Usage: tests/browser/run.sh [build-dir]   (the test server is <build-dir>/tests/test_server)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build_dir=$(cd "$root" && realpath -m "${1:-build}")

if [ ! -x "$build_dir/tests/test_server" ]; then
  echo "browser tests: no test server at $build_dir/tests/test_server" >&2
  exit 1
fi

# The page under test is web/dist; build it when it is missing or older than its sources.
dist="$root/web/dist/index.html"
if [ ! -f "$dist" ] || [ -n "$(find "$root/web/src" "$root/web/index.html" "$root/web/package.json" -newer "$dist" -print -quit)" ]; then
  (cd "$root/web" && npm run build --silent)
fi

if [ ! -d "$here/node_modules/playwright-core" ]; then
  (cd "$here" && npm ci --prefer-offline --no-audit --no-fund)
fi

cd "$here"
QM_BUILD_DIR="$build_dir" node --test --test-concurrency=1 ./*.test.mjs
