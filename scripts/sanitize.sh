#!/usr/bin/env bash
# Builds the whole test program with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer (FW_SANITIZE, in build-sanitize/, no window and
# no benchmarks) and runs every test through ctest. A use after free, an
# overflow, a leak or undefined behaviour anywhere fails the test it ran in.
# Sanitizers keep the compiler from turning coroutine hand-overs into tail
# calls, so a hand-over that grows the stack shows up here as an overflow.
# The build takes the larger part of the time, so it is kept light: the
# game's code at -O1 (at -O2 it compiles a third longer), the tests' own
# files at -O0 (tests/CMakeLists.txt), and line tables only, all that a
# report's stack needs.
# Usage: scripts/sanitize.sh [gtest filter]   (with a filter, only those tests)
# FW_BUILD_NICE=N builds at that niceness, below the tests that run beside it
# (scripts/test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DFW_SANITIZE=ON -DFW_BUILD_WINDOW=OFF -DFW_BUILD_BENCH=OFF -DFW_TEST_TIMEOUT=900 >/dev/null
# The options hold for the test listing that the build runs, too.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}print_stacktrace=1"
nice -n "${FW_BUILD_NICE:-0}" cmake --build build-sanitize -j"$(nproc)" --target fw_tests
if [ $# -gt 0 ]; then
  build-sanitize/tests/fw_tests --gtest_filter="$1"
else
  ctest --test-dir build-sanitize --no-tests=error --output-on-failure -j"$(nproc)"
fi
