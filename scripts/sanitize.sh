#!/usr/bin/env bash
# Builds the routine scheduler's tests with AddressSanitizer and
# UndefinedBehaviorSanitizer (FW_SANITIZE, in build-sanitize/) and runs them.
# Sanitizers keep the compiler from turning coroutine hand-overs into tail
# calls, so a hand-over that grows the stack shows up here as an overflow.
# Usage: scripts/sanitize.sh [gtest filter]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFW_SANITIZE=ON \
  -DFW_BUILD_WINDOW=OFF -DFW_BUILD_BENCH=OFF >/dev/null
cmake --build build-sanitize -j"$(nproc)" --target fw_routine_tests
build-sanitize/tests/fw_routine_tests --gtest_filter="${1:-*}"
