#!/usr/bin/env bash
# Configures a sanitizer build in a folder of its own, builds one test
# program there and runs it: every test through ctest, or only those a gtest
# filter names, failing when the filter names none. scripts/sanitize.sh and
# scripts/sanitize-threads.sh build this way: no benchmarks, 900 s a test,
# and kept light since the build takes the larger part of the time: the
# game's code at -O1 (at -O2 it compiles a third longer) with line tables
# only, all that a report's stack needs. With --xvfb the tests run on a
# virtual display (xvfb-run), as the window does in the plain build's smoke
# test. FW_BUILD_NICE=N builds at that niceness, below the tests that run
# beside it (scripts/test.sh).
# Usage: scripts/sanitized-tests.sh DIR TARGET FILTER [--xvfb] CMAKE_OPTION...
# (an empty FILTER runs every test of the build)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1 target=$2 filter=$3
shift 3
run=()
if [ "${1:-}" = --xvfb ]; then
  shift
  if ! command -v xvfb-run >/dev/null; then
    echo "sanitized-tests: xvfb-run is missing (Debian package xvfb)" >&2
    exit 1
  fi
  run=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi
scripts/deps.sh build
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DFW_BUILD_BENCH=OFF -DFW_TEST_TIMEOUT=900 "$@" >/dev/null
nice -n "${FW_BUILD_NICE:-0}" cmake --build "$dir" -j"$(nproc)" --target "$target"
if [ -n "$filter" ]; then
  # gtest runs no test and passes when its filter names none.
  listed=$("$dir/tests/$target" --gtest_list_tests --gtest_filter="$filter")
  if ! grep -q '^  ' <<<"$listed"; then
    echo "sanitized-tests: no test of $target matches the filter $filter" >&2
    exit 1
  fi
  "${run[@]}" "$dir/tests/$target" --gtest_filter="$filter"
else
  # The results, for the list of tests that skipped (scripts/skipped-tests.sh).
  "${run[@]}" ctest --test-dir "$dir" --no-tests=error --output-on-failure --output-junit "$PWD/$dir/ctest-junit.xml" \
    -j"$(nproc)"
fi
