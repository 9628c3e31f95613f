#!/usr/bin/env bash
# Runs the save stream cross-tests against Mono's BinaryFormatter (also part
# of ctest, where they skip without mono). Here a missing mono is a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
command -v mono >/dev/null && command -v mcs >/dev/null || { echo "mono-tests: mono or mcs missing" >&2; exit 1; }
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target fw_tests
log=$(mktemp)
trap 'rm -f "$log"' EXIT
build/tests/fw_tests --gtest_filter='MonoCross.*' | tee "$log"
if grep -q '^\[  SKIPPED \]' "$log"; then echo "mono-tests: tests were skipped" >&2; exit 1; fi
if grep -q '^\[==========\] 0 tests' "$log"; then echo "mono-tests: no test ran" >&2; exit 1; fi
