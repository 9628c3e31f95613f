#!/usr/bin/env bash
# Builds the tests that start threads (fw_thread_tests, tests/CMakeLists.txt)
# with ThreadSanitizer (FW_TSAN, in build-tsan/) and runs them through ctest
# (scripts/sanitized-tests.sh): the local PVP store's server threads, the
# REST client's and the sign-in's workers, the hand-over of their results to
# the main thread, and games side by side on threads. A data race or a lock
# order that can deadlock fails the test it ran in. scripts/thread-tests.sh
# checks that the list holds every test that starts a thread. None of them
# needs the window, which is left out.
# Libraries from Debian are not built with ThreadSanitizer, so it cannot
# see their own locking; scripts/tsan.supp names the one whose reports come
# from inside it alone (cpp-httplib, the tests' server), never a frame of ours.
# Usage: scripts/sanitize-threads.sh [gtest filter]   (with a filter, only those tests)
set -euo pipefail
cd "$(dirname "$0")/.."
export TSAN_OPTIONS="${TSAN_OPTIONS:+$TSAN_OPTIONS:}suppressions=$PWD/scripts/tsan.supp:halt_on_error=1:second_deadlock_stack=1"
exec scripts/sanitized-tests.sh build-tsan fw_thread_tests "${1:-}" -DFW_TSAN=ON -DFW_BUILD_WINDOW=OFF
