#!/usr/bin/env bash
# Builds the game and starts it: in a window when a display is available,
# headless otherwise. Extra arguments go to the game (see README.md).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target ferrowind
exec build/app/ferrowind "$@"
