#!/usr/bin/env bash
# Builds everything and runs every test: the source checks; on the plain
# build the unit and scenario tests, the window on a virtual display and the
# Mono cross-tests; every test again under AddressSanitizer, LeakSanitizer
# and UBSan; the tests that start threads under ThreadSanitizer; the fuzzers.
#
# After the plain build, three lines of stages run side by side, so that the
# machine's cores stay busy while one line waits on a long test: the plain
# build's tests, the check that every test that starts a thread is in the
# TSan build, the window smoke test and the Mono cross-tests; the ASan build
# (window included) and its run; the TSan build and its run, then the
# fuzzers. The sanitizer and fuzz builds run niced, below the tests beside
# them. Each stage prints its wall time ("ci: NAME took N s"); a line
# run beside the others shows its output whole when it ends. The run ends
# with the list of every test that skipped, on any line, and its reason.
set -euo pipefail
cd "$(dirname "$0")/.."

# stage NAME COMMAND...: runs the command and says how long it took.
stage() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "ci: $name took $((SECONDS - start)) s"
}

# beside NAME COMMAND...: starts a line of stages in the background, its
# output kept aside; gather waits for every line, shows each one's output
# and fails when one of them failed. Job control makes each line a process
# group of its own, so that an interrupted run stops all of it.
set -m
lines=() pids=() logs=()
beside() {
  local log
  log=$(mktemp)
  "${@:2}" >"$log" 2>&1 &
  lines+=("$1") pids+=("$!") logs+=("$log")
}
gather() {
  local i failed=()
  for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || failed+=("${lines[$i]}")
    echo "--- ${lines[$i]}"
    cat "${logs[$i]}"
    rm -f "${logs[$i]}"
  done
  lines=() pids=() logs=()
  if [ ${#failed[@]} -gt 0 ]; then
    echo "ci: failed: ${failed[*]}" >&2
    return 1
  fi
}
stop_lines() {
  local p
  for p in "${pids[@]}"; do kill -- "-$p" 2>/dev/null || true; done
}
trap stop_lines EXIT
trap 'exit 130' INT TERM

source_checks() {
  scripts/format-check.sh  # the tree stays as .clang-format lays it out
  # The scene files take their colours and text sizes from the kit.
  scripts/kit-lint.py --self-test
  scripts/kit-lint.py
}
build() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"$(nproc)"
}
plain_tests() {
  # The plain program records which tests start threads
  # (tests/threadstarts/): each of them runs under ThreadSanitizer too.
  local starts=build/thread-starts.txt
  rm -f "$starts"
  FW_THREAD_STARTS=$PWD/$starts stage tests ctest --test-dir build --output-on-failure --no-tests=error \
    --output-junit "$PWD/build/$junit" -j"$(nproc)"
  stage thread-tests scripts/thread-tests.sh "$starts"
  # The window on a virtual display: screenshots that are not blank.
  stage smoke-window scripts/smoke-window.sh
  # The save stream against Mono's BinaryFormatter.
  stage mono scripts/mono-tests.sh
}
address_sanitizer() {
  # Every test, the window's included, under AddressSanitizer, LeakSanitizer
  # and UBSan.
  FW_BUILD_NICE=5 stage sanitize scripts/sanitize.sh
}
threads_and_fuzz() {
  # The tests that start threads under ThreadSanitizer.
  FW_BUILD_NICE=10 stage sanitize-threads scripts/sanitize-threads.sh
  # A minute of fuzzing the save reader and half a minute each of the PVP
  # record reader and store.
  FW_BUILD_NICE=10 stage fuzz scripts/fuzz.sh 60 30
}

# Each ctest run writes its results here, in its build folder
# (scripts/sanitized-tests.sh for the sanitizer builds); the run ends by
# listing every test that skipped on any line, with its reason.
junit=ctest-junit.xml
rm -f build/$junit build-sanitize/$junit build-tsan/$junit

started=$SECONDS
stage deps scripts/deps.sh test
stage source-checks source_checks
stage build build
beside plain-tests plain_tests
beside address-sanitizer address_sanitizer
beside threads-and-fuzz threads_and_fuzz
side_by_side=$SECONDS failed=0
gather || failed=1
echo "ci: side-by-side took $((SECONDS - side_by_side)) s"
scripts/skipped-tests.sh plain=build/$junit asan=build-sanitize/$junit tsan=build-tsan/$junit
echo "ci: all stages took $((SECONDS - started)) s"
exit $failed
