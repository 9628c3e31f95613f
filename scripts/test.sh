#!/usr/bin/env bash
# Builds everything and runs every test: the unit and scenario tests.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
scripts/format-check.sh  # the tree stays as .clang-format lays it out
# The scene files take their colours and text sizes from the kit.
scripts/kit-lint.py --self-test
scripts/kit-lint.py
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
(cd build && ctest --output-on-failure -j"$(nproc)")
scripts/smoke-window.sh  # the window on a virtual display: a screenshot that is not blank
scripts/sanitize.sh      # the routine scheduler under AddressSanitizer and UBSan
# The save stream against Mono's BinaryFormatter, a minute of fuzzing its
# reader and half a minute each of the PVP record reader and store.
scripts/mono-tests.sh
scripts/fuzz.sh 60 30
