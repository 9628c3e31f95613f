#!/usr/bin/env bash
# Builds the tests that start threads (fw_thread_tests, tests/CMakeLists.txt)
# with ThreadSanitizer (FW_TSAN, in build-tsan/, no window and no benchmarks)
# and runs them through ctest: the local PVP store's server threads, the REST
# client's and the sign-in's workers, the hand-over of their results to the
# main thread, and games side by side on threads. A data race or a lock
# order that can deadlock fails the test it ran in.
# Debian's libmicrohttpd and libcurl are not built with ThreadSanitizer, so
# it cannot see their own locking; scripts/tsan.supp names the reports that
# come from inside them alone, never a frame of ours.
# Usage: scripts/sanitize-threads.sh [gtest filter]   (with a filter, only those tests)
# FW_BUILD_NICE=N builds at that niceness, below the tests that run beside it
# (scripts/test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DFW_TSAN=ON -DFW_BUILD_WINDOW=OFF -DFW_BUILD_BENCH=OFF -DFW_TEST_TIMEOUT=900 >/dev/null
export TSAN_OPTIONS="${TSAN_OPTIONS:+$TSAN_OPTIONS:}suppressions=$PWD/scripts/tsan.supp:halt_on_error=1:second_deadlock_stack=1"
nice -n "${FW_BUILD_NICE:-0}" cmake --build build-tsan -j"$(nproc)" --target fw_thread_tests
if [ $# -gt 0 ]; then
  build-tsan/tests/fw_thread_tests --gtest_filter="$1"
else
  ctest --test-dir build-tsan --no-tests=error --output-on-failure -j"$(nproc)"
fi
