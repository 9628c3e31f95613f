#!/usr/bin/env bash
# The whole month of the journey: a new account played for 30 simulated
# days by the scripted player, with a restart every day and a cloud trip
# every week (CI plays two days of it). Prints each day's progress.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target fw_tests
FW_JOURNEY_DAYS="${FW_JOURNEY_DAYS:-30}" build/tests/fw_tests --gtest_filter='Journey.*'
