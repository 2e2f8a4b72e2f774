#!/usr/bin/env bash
# `make fuzz`: builds both harnesses with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for FUZZ_SECONDS (default 60) on a
# working copy of its seed corpus. Inputs that break a check land in
# $FUZZ_BUILD_DIR/findings; add them to tests/fuzz/corpus/<harness> with the fix.
# With --build-only it stops once both harnesses are built (CI, so that the
# clang build cannot break unnoticed).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
build=${FUZZ_BUILD_DIR:-build-fuzz}
jobs=${JOBS:-$(nproc)}

# Only fuzzing needs clang and its libFuzzer runtime.
missing=()
for p in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root=()
  [ "$(id -u)" -ne 0 ] && as_root=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -qq || true
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Warnings are errors in CI, as for the main build.
werror=()
[ -n "${CI:-}" ] && werror=(-DQM_WERROR=ON)
CC=clang CXX=clang++ cmake -S . -B "$build" "${werror[@]}" -DQM_FUZZ=ON -DQM_BUILD_TESTS=OFF -DQM_BUILD_HOST=OFF \
  -DQM_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs" --target dispatch_fuzzer settings_fuzzer
[ "${1:-}" = --build-only ] && exit 0

mkdir -p "$build/findings"
# Every input writes SQLite files with fsync: in memory that costs nothing.
if [ -z "${TMPDIR:-}" ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
build=$(cd "$build" && pwd)
for harness in dispatch_fuzzer settings_fuzzer; do
  corpus="$build/corpus/${harness%_fuzzer}"
  mkdir -p "$corpus"
  cp -n tests/fuzz/corpus/"${harness%_fuzzer}"/* "$corpus"/
  echo "== $harness for ${seconds}s"
  rc=0
  "$build/tests/fuzz/$harness" -max_total_time="$seconds" -max_len=4096 -timeout=20 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$harness-" "$corpus" >"$build/$harness.log" 2>&1 || rc=$?
  grep -E "^#[0-9]+ +(INITED|DONE)|^stat::number_of_executed_units|==[0-9]+==ERROR|^SUMMARY|fuzz check failed" \
    "$build/$harness.log" || true
  [ "$rc" -eq 0 ] || { echo "$harness stopped on a finding (exit $rc): see $build/$harness.log"; exit 1; }
done
