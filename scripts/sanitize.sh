#!/usr/bin/env bash
# Builds the whole test program, the window's front-end included, with
# AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer, every
# check of it (FW_SANITIZE, in build-sanitize/), and runs every test through
# ctest on a virtual display (scripts/sanitized-tests.sh). A use after free,
# an overflow, a leak or undefined behaviour anywhere fails the test it ran in.
# Sanitizers keep the compiler from turning coroutine hand-overs into tail
# calls, so a hand-over that grows the stack shows up here as an overflow.
# The tests' own files build at -O0 (tests/CMakeLists.txt).
# Usage: scripts/sanitize.sh [gtest filter]   (with a filter, only those tests)
set -euo pipefail
cd "$(dirname "$0")/.."
# The options hold for the test listing that the build runs, too.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}print_stacktrace=1"
exec scripts/sanitized-tests.sh build-sanitize fw_tests "${1:-}" --xvfb -DFW_SANITIZE=ON -DFW_BUILD_WINDOW=ON
