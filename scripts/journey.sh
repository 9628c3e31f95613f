#!/usr/bin/env bash
# The whole month of the journey: a new account played for 30 simulated
# days by the scripted player, with a restart every day and a cloud trip
# every week (CI plays four accounts' twelve hours instead). Prints each
# day's progress.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target fw_tests
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The journey's first shard plays the month (tests/journey/JourneyTest.cpp).
FW_JOURNEY_DAYS="${FW_JOURNEY_DAYS:-30}" build/tests/fw_tests --gtest_filter='Shards/JourneyShard.*/0' | tee "$log"
# A filter that matches nothing passes: a renamed journey must not.
if grep -q '^\[==========\] 0 tests' "$log"; then echo "journey: no test ran" >&2; exit 1; fi
